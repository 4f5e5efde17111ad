/*
 * Tests that the two account dialogs notice when another writer changes the user's row after they
 * opened. Each case types into a dialog and then updates 用户表 directly through the notebook's own
 * exec, which does not go through the dialog's TableView. The first 确定 must report one error
 * starting with kChangedByOther and write nothing. A second 确定 then works against the row as it
 * stands now. ModalAnswerer collects the message boxes, and testsupport::takeReportedErrors drains
 * the errors reported so far, which is why init drains them before every case.
 */
#include "AccessFixture.h"
#include "support/ModalAnswerer.h"
#include "support/TestMain.h"
#include "windows/dialogs/Unit_xgmm.h"
#include "windows/dialogs/Unit_xgyhm.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Only the start of the reported error is compared, so extra text after this prefix does not fail
// the check.
const QString kChangedByOther = QStringLiteral("另一个程序已经修改了这条记录");

void retype(QLineEdit* edit, const QString& text)
{
    // Clears first so the new text replaces the box's contents instead of being appended to them.
    edit->clear();
    typeText(edit, text);
}

}  // namespace

// Another program changes the user's row while an account dialog is open:
// the dialog's 确定 does not overwrite that change unseen. It says so, keeps
// what was typed, and checks the password against the row as it is now.
class AccountConflictTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    void aPasswordChangedMeanwhileIsAskedFor()
    {
        AccessFixture account(QStringLiteral("用户"), digests::oldPassword);
        QPointer<TForm_xgmm> dialog = new TForm_xgmm(*account.users, &account.mainWindow);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        testsupport::ModalAnswerer answerer;
        retype(dialog->Edit_jmm, QStringLiteral("旧密码1"));
        retype(dialog->Edit_xmm, QStringLiteral("abc123"));
        retype(dialog->Edit_qrxmm, QStringLiteral("abc123"));
        // Changes the digest after the typing, so the dialog's view still holds the earlier row
        // when 确定 is clicked.
        account.notebook.exec(QStringLiteral("UPDATE 用户表 SET 密码 = ?1"), {digests::newPassword});

        QTest::mouseClick(dialog->Button_dl, Qt::LeftButton);

        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(kChangedByOther), qPrintable(errors[0]));
        // The conflict shows no message box, and the file keeps the other writer's digest.
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(account.storedDigest(), digests::newPassword);
        // The view must be back in Browse, not left in the middle of an edit by the refused write.
        QCOMPARE(account.users->state(), store::ViewState::Browse);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->Edit_xmm->text(), QStringLiteral("abc123"));

        // The old password no longer opens the notebook: it changes nothing.
        QTest::mouseClick(dialog->Button_dl, Qt::LeftButton);
        // The second click compares the old password with the refreshed digest, which no longer
        // matches, so it is refused as a wrong password.
        QCOMPARE(answerer.texts(), QStringList{"密码错误,请重新输入!"});
        QCOMPARE(account.storedDigest(), digests::newPassword);

        retype(dialog->Edit_jmm, QStringLiteral("新密码abc"));
        QTest::mouseClick(dialog->Button_dl, Qt::LeftButton);
        // With the password that matches the refreshed digest, the change goes through to abc123,
        // which was typed before the conflict and kept.
        QCOMPARE(answerer.texts().last(), QStringLiteral("修改密码成功!"));
        QCOMPARE(account.storedDigest(), digests::abc123);
        // The dialog is freed only once queued events run, so the guarded pointer is polled until
        // it becomes null.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
    }

    void aNameChangedMeanwhileIsShownAndThenReplaced()
    {
        AccessFixture account(QStringLiteral("用户"), digests::oldPassword);
        QPointer<TForm_xgyhm> dialog = new TForm_xgyhm(*account.users, &account.mainWindow);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        testsupport::ModalAnswerer answerer;
        retype(dialog->Edit_xyhm, QStringLiteral("我"));
        retype(dialog->Edit_jmm, QStringLiteral("旧密码1"));
        // Renames the row directly while the dialog still shows 用户 as the old name.
        account.notebook.exec(QStringLiteral("UPDATE 用户表 SET 用户 = '他'"));

        QTest::mouseClick(dialog->Button_dl, Qt::LeftButton);

        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(kChangedByOther), qPrintable(errors[0]));
        QCOMPARE(account.storedUser(), QStringLiteral("他"));
        QCOMPARE(dialog->Edit_jyhm->text(), QStringLiteral("他"));  // the name as it is now
        // The typed new name survives the conflict, so the second click retries it without
        // retyping.
        QCOMPARE(dialog->Edit_xyhm->text(), QStringLiteral("我"));

        QTest::mouseClick(dialog->Button_dl, Qt::LeftButton);
        QCOMPARE(answerer.texts(), QStringList{"修改用户名成功!"});
        QCOMPARE(account.storedUser(), QStringLiteral("我"));
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
    }
};

MJJX_TEST(AccountConflictTest)
#include "AccountConflictTest.moc"
