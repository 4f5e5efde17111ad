#include "support/ModalAnswerer.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

using testsupport::ModalAnswerer;

namespace {

// Short enough that the cases that wait for the limit end soon.
constexpr int kLimitMs = 300;

}  // namespace

// The one way the tests answer message boxes and dialogs: every window is
// answered or closed, and a window that does not come, or does not go, fails
// the test in bounded time instead of hanging it.
class ModalAnswererTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxesAreRecordedAndAnswered_data()
    {
        QTest::addColumn<int>("button");  // 0: the default answer
        QTest::addColumn<int>("result");
        QTest::newRow("OK by default") << 0 << int(QMessageBox::Ok);
        QTest::newRow("the button asked for") << int(QMessageBox::Cancel) << int(QMessageBox::Cancel);
        QTest::newRow("a button the box lacks: Escape") << int(QMessageBox::Yes) << int(QMessageBox::Cancel);
    }
    void messageBoxesAreRecordedAndAnswered()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        ModalAnswerer answerer;
        if (button)
            answerer.answerMessagesWith(QMessageBox::StandardButton(button));
        QString seenWhileOpen;
        answerer.expect([&](QWidget* window) {
            seenWhileOpen = window->windowTitle();
            static_cast<QMessageBox*>(window)->accept();
        });
        QMessageBox::information(nullptr, QStringLiteral("第一"), QStringLiteral("一"));
        const int answered = QMessageBox::warning(nullptr, QStringLiteral("第二"), QStringLiteral("二"),
                                                  QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(seenWhileOpen, QStringLiteral("第一"));
        QCOMPARE(answered, result);
        QCOMPARE(answerer.texts(), (QStringList{"一", "二"}));
        QCOMPARE(answerer.messages().at(1).caption, QStringLiteral("第二"));
        QCOMPARE(answerer.messages().at(1).icon, QMessageBox::Warning);
        QCOMPARE(answerer.messages().at(1).buttonCount, 2);
    }

    // An answer that opens a window of its own: the answerer goes on
    // answering inside it.
    void aWindowOpenedByAnAnswerIsAnsweredToo()
    {
        ModalAnswerer answerer;
        QDialog dialog;
        answerer.expect<QDialog>([](QDialog& opened) {
            QMessageBox::information(&opened, QStringLiteral("信息"), QStringLiteral("里面"));
            opened.accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(answerer.texts(), QStringList{"里面"});
    }

    void anInnerAnswererTakesOverWhileItLives()
    {
        ModalAnswerer outer;
        {
            ModalAnswerer inner;
            QMessageBox::information(nullptr, QStringLiteral("信息"), QStringLiteral("内"));
            QCOMPARE(inner.texts(), QStringList{"内"});
        }
        QMessageBox::information(nullptr, QStringLiteral("信息"), QStringLiteral("外"));
        QCOMPARE(outer.texts(), QStringList{"外"});
    }

    // The failures: each closes the window, ends in bounded time and fails
    // the test, here expected to.
    void anUnexpectedDialogIsClosedAndFails()
    {
        ModalAnswerer answerer(nullptr, kLimitMs);
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("Form_x"));
        QEXPECT_FAIL("", "a dialog nobody expected", Continue);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void aWindowOfAnotherKindIsClosedAndFails()
    {
        ModalAnswerer answerer(nullptr, kLimitMs);
        bool answered = false;
        answerer.expect<QFontDialog>([&](QFontDialog&) { answered = true; });
        QEXPECT_FAIL("", "a message box where a font dialog was expected", Continue);
        QMessageBox::information(nullptr, QStringLiteral("信息"), QStringLiteral("不是字体"));
        QVERIFY(!answered);
    }

    void anExpectedWindowThatNeverOpensFails()
    {
        ModalAnswerer answerer(nullptr, kLimitMs);
        answerer.expect([](QWidget* window) { window->close(); });
        QEXPECT_FAIL("", "nothing opened", Continue);
        QVERIFY(!answerer.waitUntilAnswered());
        // A window that opens later gets no stale answer: it is unexpected.
        QDialog late;
        QEXPECT_FAIL("", "the late dialog is not expected any more", Continue);
        QCOMPARE(late.exec(), int(QDialog::Rejected));
    }

    void aWindowLeftOpenByItsAnswerIsClosedAndFails()
    {
        ModalAnswerer answerer(nullptr, kLimitMs);
        answerer.expect([](QWidget*) {});
        QDialog dialog;
        QEXPECT_FAIL("", "the answer left the dialog open", Continue);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

MJJX_TEST(ModalAnswererTest)
#include "ModalAnswererTest.moc"
