/*
 * A fixed dialog that changes the 用户 field of the users table view. It shows the old name
 * read-only and takes a new name and the user's password. The new name is written only when jiami
 * of the typed password equals the stored 密码 field. The constructor lays out the controls,
 * connects the two buttons and last calls FormCreate to fill in the old name.
 */
#include "windows/Unit_xgyhm.h"

#include "store/TableView.h"
#include "windows/DialogFrame.h"
#include "windows/InfoMessage.h"
#include "windows/Unit_dl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm_xgyhm::TForm_xgyhm(store::TableView& users, QWidget* parent)
    : QDialog(parent), m_users(users)
{
    setObjectName(QStringLiteral("Form_xgyhm"));
    // The dialog is freed as soon as it closes, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedDialog(*this, QStringLiteral("修改用户名"), QSize(234, 114));

    // Created in tab order. The old name is shown only; Tab passes it by.
    Edit_jyhm = new QLineEdit(this);
    Edit_jyhm->setObjectName(QStringLiteral("Edit_jyhm"));
    Edit_jyhm->setGeometry(68, 9, 153, 20);
    Edit_jyhm->setReadOnly(true);
    Edit_jyhm->setFocusPolicy(Qt::ClickFocus);

    Edit_xyhm = new QLineEdit(this);
    Edit_xyhm->setObjectName(QStringLiteral("Edit_xyhm"));
    Edit_xyhm->setGeometry(68, 32, 153, 20);

    Edit_jmm = new QLineEdit(this);
    Edit_jmm->setObjectName(QStringLiteral("Edit_jmm"));
    Edit_jmm->setGeometry(68, 55, 153, 20);
    showAsStars(*Edit_jmm);

    Button_dl = new QPushButton(QStringLiteral("确定"), this);
    Button_dl->setObjectName(QStringLiteral("Button_dl"));
    Button_dl->setGeometry(68, 81, 60, 25);
    Button_dl->setDefault(true);

    Button_qx = new QPushButton(QStringLiteral("取消"), this);
    Button_qx->setObjectName(QStringLiteral("Button_qx"));
    Button_qx->setGeometry(134, 81, 60, 25);

    Label1 = new QLabel(QStringLiteral("旧用户名:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(11, 12, 54, 12);

    Label5 = new QLabel(QStringLiteral("新用户名:"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(11, 35, 54, 12);

    Label3 = new QLabel(QStringLiteral("您的密码:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(11, 59, 54, 12);

    // Edit_jyhm is left out of this chain; with ClickFocus it can be reached only by clicking it.
    setTabOrder(Edit_xyhm, Edit_jmm);
    setTabOrder(Edit_jmm, Button_dl);
    setTabOrder(Button_dl, Button_qx);
    Edit_xyhm->setFocus();

    connect(Button_dl, &QPushButton::clicked, this, &TForm_xgyhm::Button_dlClick);
    connect(Button_qx, &QPushButton::clicked, this, &TForm_xgyhm::Button_qxClick);

    FormCreate();
}

void TForm_xgyhm::FormCreate()
{
    Edit_jyhm->setText(m_users.asText(QStringLiteral("用户")));
}

void TForm_xgyhm::Button_dlClick()
{
    // On a mismatch nothing is written, the password box is emptied and focused for another try,
    // and the dialog stays open.
    if (jiami(Edit_jmm->text()) != m_users.asText(QStringLiteral("密码"))) {
        infoMessage(this, QStringLiteral("密码错误,请重新输入!"));
        Edit_jmm->clear();
        Edit_jmm->setFocus();
        return;
    }
    // The name is set between edit and post, in that order; post is what stores it. The dialog
    // then closes with accept, so a caller can tell a rename from a cancel.
    m_users.edit();
    m_users.setValue(QStringLiteral("用户"), Edit_xyhm->text());
    m_users.post();
    infoMessage(this, QStringLiteral("修改用户名成功!"));
    accept();
}

void TForm_xgyhm::Button_qxClick()
{
    reject();
}
