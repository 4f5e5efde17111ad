/*
 * Builds the login dialog, fills the read-only user-name box from the users row, then either
 * admits the user at once or shows itself. admit() sets m_admitted before calling close(), because
 * closeEvent treats any close without that flag as giving up and ends the program. The fourth
 * wrong password in a row brings up the retry advice and restarts the count.
 */
#include "windows/dialogs/Unit_dl.h"

#include "controls/ErrorBoundary.h"
#include "store/notebook/PasswordDigest.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "windows/base/DialogFrame.h"
#include "windows/base/InfoMessage.h"
#include "windows/base/NamedControls.h"
#include "windows/dialogs/PasswordCheck.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace userColumn = store::schema::users;

TForm_dl::TForm_dl(store::TableView& users, QWidget* mainWindow, QWidget* parent, std::function<void()> endProgram)
    : QDialog(parent),
      m_users(users),
      m_mainWindow(mainWindow),
      m_endProgram(endProgram ? std::move(endProgram) : [] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("Form_dl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedDialog(*this, QStringLiteral("登录"), QSize(228, 93));

    // Created in tab order; the user-name box comes last.
    Edit_mm = named::lineEdit(this, "Edit_mm", QRect(63, 32, 146, 20));
    Edit_mm->setMaxLength(20);
    showAsStars(*Edit_mm);
    Button_dl = named::button(this, "Button_dl", QStringLiteral("登录"), QRect(63, 58, 60, 25));
    Button_dl->setDefault(true);
    Button_qx = named::button(this, "Button_qx", QStringLiteral("取消"), QRect(128, 58, 60, 25));
    Edit_yhm = named::lineEdit(this, "Edit_yhm", QRect(63, 9, 146, 20));
    Edit_yhm->setReadOnly(true);
    Label1 = named::label(this, "Label1", QStringLiteral("用户名:"), QRect(19, 11, 42, 12));
    Label3 = named::label(this, "Label3", QStringLiteral("密码:"), QRect(19, 34, 30, 12));

    named::setTabOrder({Edit_mm, Button_dl, Button_qx, Edit_yhm});
    Edit_mm->setFocus();

    boundary::connect(Button_dl, &QPushButton::clicked, this, &TForm_dl::Button_dlClick);
    boundary::connect(Button_qx, &QPushButton::clicked, this, &TForm_dl::Button_qxClick);

    FormCreate();
}

QString TForm_dl::retryAdvice()
{
    return QStringLiteral("如果重试仍无法进入系统,请联系作者!\n作者的联系方式见“关于”窗口。");
}

void TForm_dl::FormCreate()
{
    Edit_yhm->setText(m_users.asText(userColumn::kName));
    // The password box is still empty here, so this tests whether the stored digest is that of the
    // empty password.
    if (store::isUsersPassword(m_users, Edit_mm->text()))
        admit();  // never shown; freed once the event loop runs
    else
        show();
}

void TForm_dl::admit()
{
    m_admitted = true;
    m_mainWindow->show();
    close();
}

void TForm_dl::Button_dlClick()
{
    if (passwordAccepted(this, m_users, *Edit_mm)) {
        admit();
        return;
    }
    ++m_failedAttempts;
    // Tries 1 to 3 only show the wrong-password message. The fourth also shows the advice and
    // resets the count to 0.
    if (m_failedAttempts > 3) {
        infoMessage(this, retryAdvice());
        m_failedAttempts = 0;
    }
}

void TForm_dl::Button_qxClick()
{
    m_endProgram();
}

void TForm_dl::reject()
{
    // Escape goes the same way as 取消 instead of only closing the dialog.
    Button_qxClick();
}

void TForm_dl::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void TForm_dl::FormClose(QCloseEvent* event)
{
    // The window has no close button, yet the window system can still close
    // it (Alt+F4): anything but a right password is giving up.
    event->accept();
    if (!m_admitted)
        Button_qxClick();
}
