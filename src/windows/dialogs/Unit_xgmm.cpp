#include "windows/dialogs/Unit_xgmm.h"

#include "controls/ErrorBoundary.h"
#include "controls/OnFailure.h"
#include "store/notebook/PasswordDigest.h"
#include "store/views/TableView.h"
#include "windows/base/DialogFrame.h"
#include "windows/base/InfoMessage.h"
#include "windows/base/NamedControls.h"
#include "windows/dialogs/PasswordCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* passwordBox(QWidget* parent, const char* name, int top)
{
    QLineEdit* box = named::lineEdit(parent, name, QRect(80, top, 153, 20));
    showAsStars(*box);
    return box;
}

}  // namespace

TForm_xgmm::TForm_xgmm(store::TableView& users, QWidget* parent)
    : QDialog(parent), m_users(users)
{
    setObjectName(QStringLiteral("Form_xgmm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedDialog(*this, QStringLiteral("修改密码"), QSize(244, 114));

    // Created in tab order.
    Edit_jmm = passwordBox(this, "Edit_jmm", 9);
    Edit_xmm = passwordBox(this, "Edit_xmm", 32);
    Edit_qrxmm = passwordBox(this, "Edit_qrxmm", 55);
    Edit_xmm->setMaxLength(20);
    Edit_qrxmm->setMaxLength(20);
    Button_dl = named::button(this, "Button_dl", QStringLiteral("确定"), QRect(80, 81, 60, 25));
    Button_dl->setDefault(true);
    Button_qx = named::button(this, "Button_qx", QStringLiteral("取消"), QRect(146, 81, 60, 25));
    Label3 = named::label(this, "Label3", QStringLiteral("旧密码:"), QRect(11, 13, 42, 12));
    Label2 = named::label(this, "Label2", QStringLiteral("新密码:"), QRect(11, 36, 42, 12));
    Label4 = named::label(this, "Label4", QStringLiteral("确认新密码:"), QRect(11, 58, 66, 12));

    named::setTabOrder({Edit_jmm, Edit_xmm, Edit_qrxmm, Button_dl, Button_qx});
    Edit_jmm->setFocus();

    boundary::connect(Button_dl, &QPushButton::clicked, this, &TForm_xgmm::Button_dlClick);
    boundary::connect(Button_qx, &QPushButton::clicked, this, &TForm_xgmm::Button_qxClick);
}

void TForm_xgmm::Button_dlClick()
{
    // Both checks come before the row is touched.
    if (!passwordAccepted(this, m_users, *Edit_jmm))
        return;
    if (Edit_xmm->text() != Edit_qrxmm->text()) {
        infoMessage(this, QStringLiteral("您两次输入的新密码不匹配,请重新输入!"));
        Edit_xmm->clear();
        Edit_qrxmm->clear();
        Edit_xmm->setFocus();
        return;
    }
    // After a failed post no edit is left pending and the row shows what the
    // file holds (another program may have changed it); the dialog keeps
    // what was typed, and 确定 checks the password against the row again.
    const OnFailure showStoredRow([this] { m_users.cancel(); });
    store::storePassword(m_users, Edit_xmm->text());
    infoMessage(this, QStringLiteral("修改密码成功!"));
    accept();
}

void TForm_xgmm::Button_qxClick()
{
    reject();
}
