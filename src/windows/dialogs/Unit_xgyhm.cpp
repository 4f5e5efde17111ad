#include "windows/dialogs/Unit_xgyhm.h"

#include "controls/ErrorBoundary.h"
#include "controls/OnFailure.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "windows/base/DialogFrame.h"
#include "windows/base/InfoMessage.h"
#include "windows/base/NamedControls.h"
#include "windows/dialogs/PasswordCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace userColumn = store::schema::users;

TForm_xgyhm::TForm_xgyhm(store::TableView& users, QWidget* parent)
    : QDialog(parent), m_users(users)
{
    setObjectName(QStringLiteral("Form_xgyhm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedDialog(*this, QStringLiteral("修改用户名"), QSize(234, 114));

    // Created in tab order. The old name is shown only; Tab passes it by.
    Edit_jyhm = named::lineEdit(this, "Edit_jyhm", QRect(68, 9, 153, 20));
    Edit_jyhm->setReadOnly(true);
    Edit_jyhm->setFocusPolicy(Qt::ClickFocus);
    Edit_xyhm = named::lineEdit(this, "Edit_xyhm", QRect(68, 32, 153, 20));
    Edit_jmm = named::lineEdit(this, "Edit_jmm", QRect(68, 55, 153, 20));
    showAsStars(*Edit_jmm);
    Button_dl = named::button(this, "Button_dl", QStringLiteral("确定"), QRect(68, 81, 60, 25));
    Button_dl->setDefault(true);
    Button_qx = named::button(this, "Button_qx", QStringLiteral("取消"), QRect(134, 81, 60, 25));
    Label1 = named::label(this, "Label1", QStringLiteral("旧用户名:"), QRect(11, 12, 54, 12));
    Label5 = named::label(this, "Label5", QStringLiteral("新用户名:"), QRect(11, 35, 54, 12));
    Label3 = named::label(this, "Label3", QStringLiteral("您的密码:"), QRect(11, 59, 54, 12));

    named::setTabOrder({Edit_xyhm, Edit_jmm, Button_dl, Button_qx});
    Edit_xyhm->setFocus();

    boundary::connect(Button_dl, &QPushButton::clicked, this, &TForm_xgyhm::Button_dlClick);
    boundary::connect(Button_qx, &QPushButton::clicked, this, &TForm_xgyhm::Button_qxClick);

    FormCreate();
}

void TForm_xgyhm::FormCreate()
{
    Edit_jyhm->setText(m_users.asText(userColumn::kName));
}

void TForm_xgyhm::Button_dlClick()
{
    if (!passwordAccepted(this, m_users, *Edit_jmm))
        return;
    // After a failed post no edit is left pending and the row shows what the
    // file holds (another program may have changed it); the dialog keeps
    // what was typed, and 确定 checks the password against the row again.
    const OnFailure showStoredRow([this] {
        m_users.cancel();
        FormCreate();
    });
    m_users.edit();
    m_users.setValue(userColumn::kName, Edit_xyhm->text());
    m_users.post();
    infoMessage(this, QStringLiteral("修改用户名成功!"));
    accept();
}

void TForm_xgyhm::Button_qxClick()
{
    reject();
}
