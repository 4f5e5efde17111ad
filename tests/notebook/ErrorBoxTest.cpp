#include "store/engine/DataError.h"
#include "support/ModalAnswerer.h"
#include "support/TestMain.h"
#include "windows/base/Application.h"
#include "windows/base/ErrorBox.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// An object whose event handling fails as a data operation does.
class FailingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw store::DataError(QStringLiteral("找不到数据文件：/tmp/x.dat"));
        return QObject::event(e);
    }
};

}  // namespace

// The standard error box: caption, icon and the message with its full stop.
class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "disk is full" << "disk is full.";
        QTest::newRow("chinese") << "密码错误" << "密码错误.";
        QTest::newRow("full stop already") << "done." << "done.";
        QTest::newRow("sorts below the stop") << "why!" << "why!";
        QTest::newRow("closing bracket") << "(x)" << "(x)";
        QTest::newRow("slash sorts above") << "/tmp/" << "/tmp/.";
        QTest::newRow("empty") << "" << "";
    }
    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorbox::withFullStop(message), shown);
    }

    void anUncaughtDataErrorReachesTheBoxAndTheLoopGoesOn()
    {
        errorbox::setReporter({});
        testsupport::ModalAnswerer answerer;
        QString button;
        answerer.expect<QMessageBox>([&](QMessageBox& box) {
            QAbstractButton* ok = box.button(QMessageBox::Ok);
            button = ok ? ok->text() : QString();
            box.accept();
        });
        const int pastHandlers = Application::errorsPastHandlers();
        FailingObject failing;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);
        testsupport::recordErrors();
        // The last net counts what it caught.
        QCOMPARE(Application::errorsPastHandlers(), pastHandlers + 1);
        // Thrown past the handler on purpose: no hole in the boundary.
        QCOMPARE(testsupport::takeErrorsPastHandlers(), 1);

        QCOMPARE(answerer.messages().size(), 1);
        const testsupport::ShownMessage& shown = answerer.messages().first();
        QCOMPARE(shown.caption, QStringLiteral("墨笺锦匣"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.text, QStringLiteral("找不到数据文件：/tmp/x.dat."));
        // The toolkit's own texts are Chinese too.
        QCOMPARE(button, QStringLiteral("确定"));
        // The application goes on handling events.
        bool later = false;
        QTimer::singleShot(0, [&] { later = true; });
        QTRY_VERIFY(later);
    }
};

MJJX_TEST(ErrorBoxTest)
#include "ErrorBoxTest.moc"
