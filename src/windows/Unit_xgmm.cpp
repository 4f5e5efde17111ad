/*
 * A modal dialog that changes the password stored in the current row of the users view it holds by
 * reference. On 确定 the old entry, passed through jiami, must equal that row's 密码 value, and the
 * two new entries must be equal. Only then is the row edited and posted with jiami of the new
 * text, and the dialog accepted. 取消 rejects without touching the row.
 */
#include "windows/Unit_xgmm.h"

#include "store/TableView.h"
#include "windows/DialogFrame.h"
#include "windows/InfoMessage.h"
#include "windows/Unit_dl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The boxes differ only in their top; x 80 and width 153 line them up beside the labels.
QLineEdit* passwordBox(QWidget* parent, const char* name, int top)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(80, top, 153, 20);
    showAsStars(*box);
    return box;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    return l;
}

}  // namespace

TForm_xgmm::TForm_xgmm(store::TableView& users, QWidget* parent)
    : QDialog(parent), m_users(users)
{
    setObjectName(QStringLiteral("Form_xgmm"));
    // Accept and reject both close the dialog, which then frees itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedDialog(*this, QStringLiteral("修改密码"), QSize(244, 114));

    // Created in tab order.
    Edit_jmm = passwordBox(this, "Edit_jmm", 9);
    Edit_xmm = passwordBox(this, "Edit_xmm", 32);
    Edit_qrxmm = passwordBox(this, "Edit_qrxmm", 55);
    Edit_xmm->setMaxLength(20);
    Edit_qrxmm->setMaxLength(20);

    Button_dl = new QPushButton(QStringLiteral("确定"), this);
    Button_dl->setObjectName(QStringLiteral("Button_dl"));
    Button_dl->setGeometry(80, 81, 60, 25);
    // As the default button, 确定 answers Enter pressed in any of the three boxes.
    Button_dl->setDefault(true);

    Button_qx = new QPushButton(QStringLiteral("取消"), this);
    Button_qx->setObjectName(QStringLiteral("Button_qx"));
    Button_qx->setGeometry(146, 81, 60, 25);

    Label3 = label(this, "Label3", QStringLiteral("旧密码:"), QRect(11, 13, 42, 12));
    Label2 = label(this, "Label2", QStringLiteral("新密码:"), QRect(11, 36, 42, 12));
    Label4 = label(this, "Label4", QStringLiteral("确认新密码:"), QRect(11, 58, 66, 12));

    setTabOrder(Edit_jmm, Edit_xmm);
    setTabOrder(Edit_xmm, Edit_qrxmm);
    setTabOrder(Edit_qrxmm, Button_dl);
    setTabOrder(Button_dl, Button_qx);
    Edit_jmm->setFocus();

    connect(Button_dl, &QPushButton::clicked, this, &TForm_xgmm::Button_dlClick);
    connect(Button_qx, &QPushButton::clicked, this, &TForm_xgmm::Button_qxClick);
}

// A wrong old password clears only that box. A mismatch clears both new boxes and focuses the
// first, so the pair is typed again.
void TForm_xgmm::Button_dlClick()
{
    // Both checks come before the row is touched.
    if (jiami(Edit_jmm->text()) != m_users.asText(QStringLiteral("密码"))) {
        infoMessage(this, QStringLiteral("密码错误,请重新输入!"));
        Edit_jmm->clear();
        Edit_jmm->setFocus();
        return;
    }
    if (Edit_xmm->text() != Edit_qrxmm->text()) {
        infoMessage(this, QStringLiteral("您两次输入的新密码不匹配,请重新输入!"));
        Edit_xmm->clear();
        Edit_qrxmm->clear();
        Edit_xmm->setFocus();
        return;
    }
    m_users.edit();
    // It is stored in the same jiami form the old-password check compares against.
    m_users.setValue(QStringLiteral("密码"), jiami(Edit_xmm->text()));
    m_users.post();
    infoMessage(this, QStringLiteral("修改密码成功!"));
    accept();
}

void TForm_xgmm::Button_qxClick()
{
    reject();
}
