/*
 * Drives TForm_xgyhm and TForm_xgmm the way a user would, over a fresh Account in every case, and
 * checks what they show and what they leave in 用户表. The data-driven slots pair each input with the
 * single message expected and with the name or digest that must be stored. The ModalAnswerer
 * callbacks read the file at the moment a message appears. Further cases show the dialogs modally
 * through exec and check that they are freed however they close. A last case reopens the file on a
 * new UsersView and checks that the login window honours the changed password.
 */
#include "AccessFixture.h"
#include "support/ModalAnswerer.h"
#include "support/TestMain.h"
#include "windows/dialogs/Unit_dl.h"
#include "windows/dialogs/Unit_xgmm.h"
#include "windows/dialogs/Unit_xgyhm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testsupport::ModalAnswerer;

namespace {

// The cases compare these message texts exactly, and each case expects one of them.
const QString wrongPassword = QStringLiteral("密码错误,请重新输入!");
const QString mismatch = QStringLiteral("您两次输入的新密码不匹配,请重新输入!");
const QString nameChanged = QStringLiteral("修改用户名成功!");
const QString passwordChanged = QStringLiteral("修改密码成功!");

// The user "用户" with the password "旧密码1".
struct Account : AccessFixture {
    // Every case starts from the name 用户 and the stored digest of 旧密码1, so 旧密码1 is the right
    // password throughout.
    Account() : AccessFixture(QStringLiteral("用户"), digests::oldPassword) {}
};

}  // namespace

// Both dialogs check before they write, write what they say into the file,
// and are freed when they close.
class AccountDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The new name is stored exactly as typed. The rows check that blanks are not trimmed and that
    // an empty name or an unchanged name is accepted. A wrong or empty password must leave 用户
    // stored.
    void changeUserName_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("right password") << "新名字" << "旧密码1" << nameChanged << "新名字";
        QTest::newRow("blanks are kept") << " 新 名 " << "旧密码1" << nameChanged << " 新 名 ";
        QTest::newRow("empty new name") << "" << "旧密码1" << nameChanged << "";
        QTest::newRow("same name again") << "用户" << "旧密码1" << nameChanged << "用户";
        QTest::newRow("wrong password") << "新名字" << "旧密码2" << wrongPassword << "用户";
        QTest::newRow("empty password") << "新名字" << "" << wrongPassword << "用户";
    }
    void changeUserName()
    {
        QFETCH(QString, newName);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, storedName);
        Account account;
        QPointer<TForm_xgyhm> dialog = new TForm_xgyhm(*account.users, &account.mainWindow);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The old-name box is filled from the view's current row when the dialog is built.
        QCOMPARE(dialog->Edit_jyhm->text(), QStringLiteral("用户"));

        QString storedWhenShown;
        // The callback runs while the message box is up, so storedWhenShown records the stored
        // name at that moment.
        ModalAnswerer answerer([&](const testsupport::ShownMessage&) { storedWhenShown = account.storedUser(); });
        typeText(dialog->Edit_xyhm, newName);
        typeText(dialog->Edit_jmm, password);
        QTest::mouseClick(dialog->Button_dl, Qt::LeftButton);

        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(answerer.messages().first().caption, QStringLiteral("信息"));
        QCOMPARE(answerer.messages().first().icon, QMessageBox::Information);
        // Written before the success message; untouched when refused.
        QCOMPARE(storedWhenShown, storedName);
        QCOMPARE(account.storedUser(), storedName);
        // Changing the name must leave the digest alone.
        QCOMPARE(account.storedDigest(), digests::oldPassword);
        QCOMPARE(account.users->state(), store::ViewState::Browse);

        // On success the dialog frees itself. A new dialog built over the same view must show the
        // stored name as the old name and start with empty inputs.
        if (message == nameChanged) {
            QTRY_VERIFY(dialog.isNull());
            // Built on the stack and never shown; only what the constructor filled in is read.
            TForm_xgyhm again(*account.users, &account.mainWindow);
            QCOMPARE(again.Edit_jyhm->text(), storedName);
            QVERIFY(again.Edit_xyhm->text().isEmpty());
            QVERIFY(again.Edit_jmm->text().isEmpty());
        } else {
            // On refusal the dialog stays open, empties only the password box, puts the focus
            // there and keeps the typed new name.
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->Edit_jmm->text().isEmpty());
            QCOMPARE(dialog->focusWidget(), dialog->Edit_jmm);
            QCOMPARE(dialog->Edit_xyhm->text(), newName);
            // On this path the dialog does not free itself, so it is deleted here through the
            // guarded pointer.
            delete dialog.data();
        }
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedDigest");
        // cleared names the boxes the dialog must empty after a refusal, and focus names the box
        // that must get the focus. Success rows leave both empty because the dialog is gone.
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QString>("focus");
        const QStringList none;
        QTest::newRow("changed") << "旧密码1" << "新密码abc" << "新密码abc" << passwordChanged << digests::newPassword
                                 << none << "";
        // An empty new password is accepted and stored as digests::empty.
        QTest::newRow("changed to the empty password") << "旧密码1" << "" << "" << passwordChanged << digests::empty
                                                       << none << "";
        // The old password is checked before the two new ones are compared. Here both checks would
        // fail, so only the wrong-password message appears and only Edit_jmm is cleared.
        QTest::newRow("wrong old password is told first") << "旧密码" << "abc123" << "abc124" << wrongPassword
                                                           << digests::oldPassword << QStringList{"Edit_jmm"} << "Edit_jmm";
        QTest::newRow("new passwords differ") << "旧密码1" << "abc123" << "abc124" << mismatch << digests::oldPassword
                                              << QStringList{"Edit_xmm", "Edit_qrxmm"} << "Edit_xmm";
        // The comparison is case-sensitive: abc123 and ABC123 count as different.
        QTest::newRow("new passwords differ in case") << "旧密码1" << "abc123" << "ABC123" << mismatch
                                                      << digests::oldPassword << QStringList{"Edit_xmm", "Edit_qrxmm"}
                                                      << "Edit_xmm";
        QTest::newRow("confirmation left empty") << "旧密码1" << "abc123" << "" << mismatch << digests::oldPassword
                                                 << QStringList{"Edit_xmm", "Edit_qrxmm"} << "Edit_xmm";
    }
    void changePassword()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, storedDigest);
        QFETCH(QStringList, cleared);
        QFETCH(QString, focus);
        Account account;
        QPointer<TForm_xgmm> dialog = new TForm_xgmm(*account.users, &account.mainWindow);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        QString storedWhenShown;
        ModalAnswerer answerer([&](const testsupport::ShownMessage&) { storedWhenShown = account.storedDigest(); });
        // QMap iterates in key order, so the boxes are typed Edit_jmm, Edit_qrxmm, Edit_xmm. Each
        // box gets its own text, so this order has no effect on the result.
        const QMap<QString, QString> typed{{"Edit_jmm", old}, {"Edit_xmm", fresh}, {"Edit_qrxmm", confirm}};
        for (auto it = typed.begin(); it != typed.end(); ++it)
            typeText(dialog->findChild<QLineEdit*>(it.key()), it.value());
        QTest::mouseClick(dialog->Button_dl, Qt::LeftButton);

        QCOMPARE(answerer.texts(), QStringList{message});
        QCOMPARE(storedWhenShown, storedDigest);
        QCOMPARE(account.storedDigest(), storedDigest);
        // Changing the password must leave the name alone.
        QCOMPARE(account.storedUser(), QStringLiteral("用户"));
        QCOMPARE(account.users->state(), store::ViewState::Browse);

        if (message == passwordChanged) {
            QTRY_VERIFY(dialog.isNull());
            return;
        }
        QVERIFY(dialog->isVisible());
        for (auto it = typed.begin(); it != typed.end(); ++it)
            QCOMPARE(dialog->findChild<QLineEdit*>(it.key())->text(), cleared.contains(it.key()) ? QString() : it.value());
        QCOMPARE(dialog->focusWidget()->objectName(), focus);
        delete dialog.data();
    }

    // Shown modally as the main window shows them: the dialog is the modal
    // window while it is open, and it is gone when exec() returns, whichever
    // way it was closed.
    void modalShowingFreesTheDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("how");
        for (const char* dialog : {"xgyhm", "xgmm"})
            for (const char* how : {"Enter", "取消", "Escape"})
                QTest::addRow("%s, %s", dialog, how) << dialog << how;
    }
    void modalShowingFreesTheDialog()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, how);
        Account account;
        account.mainWindow.show();
        // QPointer<QDialog> lets one variable guard either dialog, and it becomes null once the
        // dialog is freed.
        QPointer<QDialog> shown;
        QMap<QString, QString> input;
        if (dialog == "xgyhm") {
            shown = new TForm_xgyhm(*account.users, &account.mainWindow);
            input = {{"Edit_xyhm", "李四"}, {"Edit_jmm", "旧密码1"}};
        } else {
            shown = new TForm_xgmm(*account.users, &account.mainWindow);
            input = {{"Edit_jmm", "旧密码1"}, {"Edit_xmm", "新密码abc"}, {"Edit_qrxmm", "新密码abc"}};
        }
        ModalAnswerer answerer;
        bool wasModal = false;
        // The callback gets the modal window while exec runs. It records whether that window is
        // the dialog under test, types the input and then closes the dialog in the chosen way,
        // which lets exec return.
        answerer.expect([&](QWidget* modal) {
            wasModal = modal == shown;
            for (auto it = input.begin(); it != input.end(); ++it)
                typeText(shown->findChild<QLineEdit*>(it.key()), it.value());
            // input.lastKey() is the key that sorts last: Edit_xyhm for TForm_xgyhm and Edit_xmm
            // for TForm_xgmm. Return and Escape are sent to that box.
            QLineEdit* last = shown->findChild<QLineEdit*>(input.lastKey());
            if (how == "Enter")
                QTest::keyClick(last, Qt::Key_Return);
            else if (how == "Escape")
                QTest::keyClick(last, Qt::Key_Escape);
            else
                QTest::mouseClick(shown->findChild<QPushButton*>("Button_qx"), Qt::LeftButton);
        });
        shown->exec();

        QVERIFY(shown.isNull());
        QVERIFY(wasModal);
        // Only Enter writes: exactly one success message and the changed name or digest. 取消 and
        // Escape show nothing and store nothing.
        const bool written = how == "Enter";
        QCOMPARE(answerer.messages().size(), written ? 1 : 0);
        QCOMPARE(account.storedUser(), written && dialog == "xgyhm" ? QStringLiteral("李四") : QStringLiteral("用户"));
        QCOMPARE(account.storedDigest(), written && dialog == "xgmm" ? digests::newPassword : digests::oldPassword);
    }

    // A person changes the name and the password; at the next start the login
    // window asks for the new password and lets in only with it, or, for the
    // empty password, does not ask at all.
    void theNewPasswordGuardsTheNextStart_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("a password") << "新密码abc";
        QTest::newRow("the empty password") << "";
    }
    void theNewPasswordGuardsTheNextStart()
    {
        QFETCH(QString, password);
        Account account;
        // One answerer spans both dialogs, so texts() lists both success messages in order.
        ModalAnswerer answerer;
        {
            QPointer<TForm_xgyhm> name = new TForm_xgyhm(*account.users, &account.mainWindow);
            typeText(name->Edit_xyhm, QStringLiteral("李四"));
            typeText(name->Edit_jmm, QStringLiteral("旧密码1"));
            // Calls the click handler directly on a dialog that was never shown.
            name->Button_dlClick();
            QPointer<TForm_xgmm> change = new TForm_xgmm(*account.users, &account.mainWindow);
            typeText(change->Edit_jmm, QStringLiteral("旧密码1"));
            typeText(change->Edit_xmm, password);
            typeText(change->Edit_qrxmm, password);
            change->Button_dlClick();
            QCOMPARE(answerer.texts(), (QStringList{nameChanged, passwordChanged}));
            QTRY_VERIFY(name.isNull() && change.isNull());
        }
        // Closes the view and the connection, so the next UsersView reads the file afresh, as a
        // new start would.
        account.users->close();
        account.connection.disconnect();

        // The next start.
        UsersView next(account.notebook);
        int endings = 0;
        answerer.clear();
        // The last argument is called instead of ending the program when the login is given up.
        // endings counts those calls and must stay zero here.
        QPointer<TForm_dl> login = new TForm_dl(*next.users, &next.mainWindow, nullptr, [&] { ++endings; });
        // With the empty password, the main window is already visible right after construction,
        // and the login frees itself without being shown.
        if (password.isEmpty()) {
            QVERIFY(next.mainWindow.isVisible());
            QTRY_VERIFY(login.isNull());
            return;
        }
        QVERIFY(login->isVisible());
        QCOMPARE(login->Edit_yhm->text(), QStringLiteral("李四"));
        // The old password is refused even though it was right before the change, and the main
        // window stays hidden.
        typeText(login->Edit_mm, QStringLiteral("旧密码1"));
        login->Button_dlClick();
        QCOMPARE(answerer.texts(), QStringList{wrongPassword});
        QVERIFY(!next.mainWindow.isVisible());
        // The refusal emptied Edit_mm, so the new password is typed on its own.
        typeText(login->Edit_mm, password);
        login->Button_dlClick();
        QVERIFY(next.mainWindow.isVisible());
        QTRY_VERIFY(login.isNull());
        QCOMPARE(endings, 0);
    }
};

MJJX_TEST(AccountDialogsTest)
#include "AccountDialogsTest.moc"
