/*
 * Tests the login window TForm_dl as the program's start uses it. LoginStart prepares a data file
 * with the given user and digest and creates the login over its users view, with a callback that
 * counts endings. With an empty digest, the main window must show at once and the login must never
 * be shown. With any other digest, the login must show and the main window must stay hidden until
 * the right password is entered. ModalAnswerer collects the wrong-password messages. Giving up
 * must call the ending callback exactly once, or, with no callback, stop the application's event
 * loop.
 */
#include "AccessFixture.h"
#include "support/ModalAnswerer.h"
#include "support/PendingEvents.h"
#include "support/TestMain.h"
#include "windows/dialogs/Unit_dl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using testsupport::ModalAnswerer;

namespace {

const QString wrongPassword = QStringLiteral("密码错误,请重新输入!");

// Records the names of the windows that were shown.
class ShowWatcher : public QObject {
public:
    // Installed on the whole application, so it sees the Show events of every window, including
    // any window shown during create().
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            shown << object->objectName();
        // Returns false, so every event still reaches its target; the filter only observes.
        return false;
    }
};

// The start of the program up to the login window, whose giving up is counted
// instead of ending the test.
struct LoginStart : AccessFixture {
    LoginStart(const QString& user, const QString& digest) : AccessFixture(user, digest) {}
    // Deletes a login that is still open. One that freed itself has left the pointer null, and the
    // delete does nothing.
    ~LoginStart() { delete login.data(); }

    // Kept out of the constructor so a case can install watchers and answerers before the login
    // window exists and reacts.
    void create() { login = new TForm_dl(*users, &mainWindow, nullptr, [this] { ++endings; }); }

    QPointer<TForm_dl> login;
    int endings = 0;
};

void typeAndConfirm(TForm_dl* login, const QString& password, bool byEnter)
{
    typeText(login->Edit_mm, password);
    // byEnter chooses between Return in the password box and a click on the button; both paths
    // must give the same result.
    if (byEnter)
        QTest::keyClick(login->Edit_mm, Qt::Key_Return);
    else
        QTest::mouseClick(login->Button_dl, Qt::LeftButton);
}

}  // namespace

class LoginWindowTest : public QObject {
    Q_OBJECT

private slots:
    void emptyPasswordDigestSkipsTheLogin()
    {
        LoginStart start(QStringLiteral("用户"), digests::empty);
        ShowWatcher watcher;
        ModalAnswerer answerer;
        start.create();
        QVERIFY(start.mainWindow.isVisible());
        // The watcher records every window shown, so a login that appeared only briefly would
        // still be caught.
        QVERIFY(!watcher.shown.contains(QStringLiteral("Form_dl")));
        QTRY_VERIFY(start.login.isNull());  // freed once events run
        QCOMPARE(start.endings, 0);
        QVERIFY(answerer.messages().isEmpty());
    }

    void otherDigestShowsTheLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("chinese name") << "张三";
        // The name is shown as it is, even when empty; only the digest decides whether the login
        // appears.
        QTest::newRow("empty name") << "";
    }
    void otherDigestShowsTheLogin()
    {
        QFETCH(QString, user);
        LoginStart start(user, digests::abc123);
        start.create();
        QVERIFY(QTest::qWaitForWindowExposed(start.login));
        QVERIFY(!start.mainWindow.isVisible());
        QCOMPARE(start.login->Edit_yhm->text(), user);
        QVERIFY(start.login->Edit_yhm->isReadOnly());
        QVERIFY(start.login->Edit_mm->text().isEmpty());
        // Button_dl is the default button, so Return in the password box can confirm.
        QVERIFY(start.login->Button_dl->isDefault());
        QVERIFY(QTest::qWaitForWindowActive(start.login));
        // Polled, because activation and focus arrive through events.
        QTRY_COMPARE(QApplication::focusWidget(), start.login->Edit_mm);
    }

    void wrongPasswordsAndEveryFourthTry()
    {
        LoginStart start(QStringLiteral("用户"), digests::abc123);
        start.create();
        QVERIFY(QTest::qWaitForWindowExposed(start.login));
        ModalAnswerer answerer;
        // Eight wrong passwords, including near misses of abc123: another case, a missing or extra
        // character, and a leading or trailing blank.
        const QStringList wrong = {"", "abc12", "ABC123", "abc1234", " abc123", "abc123 ", "墨笺锦匣", "x"};
        for (int attempt = 1; attempt <= wrong.size(); ++attempt) {
            answerer.clear();
            // Odd attempts confirm with Return and even attempts with a click, so both paths are
            // covered.
            typeAndConfirm(start.login, wrong[attempt - 1], attempt % 2 == 1);
            QStringList expected{wrongPassword};
            // On every fourth wrong try, attempts 4 and 8 here, a second message with retryAdvice
            // follows.
            if (attempt % 4 == 0)
                expected << TForm_dl::retryAdvice();
            QCOMPARE(answerer.texts(), expected);
            for (const testsupport::ShownMessage& m : answerer.messages()) {
                QCOMPARE(m.caption, QStringLiteral("信息"));
                QCOMPARE(m.icon, QMessageBox::Information);
                QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
                QCOMPARE(m.buttonCount, 1);
                QVERIFY(m.modal);
            }
            // After each refusal the box is emptied and focused again, and the login stays up.
            QVERIFY(start.login->Edit_mm->text().isEmpty());
            QCOMPARE(start.login->focusWidget(), start.login->Edit_mm);
            QVERIFY(start.login->isVisible());
            QVERIFY(!start.mainWindow.isVisible());
        }
        QVERIFY(TForm_dl::retryAdvice().startsWith(QStringLiteral("如果重试仍无法进入系统,请联系作者!\n")));

        answerer.clear();
        // The right password is still accepted after eight failures.
        typeAndConfirm(start.login, QStringLiteral("abc123"), true);
        QVERIFY(answerer.messages().isEmpty());
        QVERIFY(start.mainWindow.isVisible());
        QTRY_VERIFY(start.login.isNull());
        QCOMPARE(start.endings, 0);
    }

    void rightPasswordShowsTheMainWindow_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("ascii, Enter") << "abc123" << digests::abc123 << true;
        QTest::newRow("ascii, click") << "abc123" << digests::abc123 << false;
        QTest::newRow("chinese, Enter") << "墨笺锦匣" << digests::chinese << true;
    }
    void rightPasswordShowsTheMainWindow()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        QFETCH(bool, byEnter);
        LoginStart start(QStringLiteral("用户"), digest);
        start.create();
        QVERIFY(QTest::qWaitForWindowExposed(start.login));
        ModalAnswerer answerer;
        typeAndConfirm(start.login, password, byEnter);
        QVERIFY(start.mainWindow.isVisible());
        QTRY_VERIFY(start.login.isNull());
        QCOMPARE(start.endings, 0);
        QVERIFY(answerer.messages().isEmpty());
    }

    void givingUpEndsTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("取消") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closed by the window system") << "window system";
    }
    void givingUpEndsTheProgram()
    {
        QFETCH(QString, how);
        LoginStart start(QStringLiteral("用户"), digests::abc123);
        start.create();
        QVERIFY(QTest::qWaitForWindowExposed(start.login));
        ModalAnswerer answerer;
        typeText(start.login->Edit_mm, QStringLiteral("abc123"));  // even a right password typed
        if (how == "button")
            QTest::mouseClick(start.login->Button_qx, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(start.login->Edit_mm, Qt::Key_Escape);
        else
            start.login->windowHandle()->close();
        // The ending callback runs at once. Running the queued events afterwards must not call it
        // again, show a message or show the main window.
        QCOMPARE(start.endings, 1);
        QVERIFY(!start.mainWindow.isVisible());
        testsupport::processPendingEvents();
        QVERIFY(answerer.messages().isEmpty());
        QCOMPARE(start.endings, 1);
        QVERIFY(!start.mainWindow.isVisible());
    }

    // Without a stand-in, giving up stops the application's event loop, with
    // no error, and the main window stays hidden.
    void givingUpStopsTheEventLoop()
    {
        AccessFixture fixture(QStringLiteral("用户"), digests::abc123);
        QPointer<TForm_dl> login = new TForm_dl(*fixture.users, &fixture.mainWindow);
        // The click is queued, so it runs only after exec has started the loop. The 5-second timer
        // exits with 99, so a loop the click fails to stop ends in a failed comparison instead of
        // a hang.
        QTimer::singleShot(0, login, [&] { QTest::mouseClick(login->Button_qx, Qt::LeftButton); });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        // Giving up with no callback must stop the loop with exit code 0.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!fixture.mainWindow.isVisible());
        delete login.data();
    }
};

MJJX_TEST(LoginWindowTest)
#include "LoginWindowTest.moc"
