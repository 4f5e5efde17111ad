/*
 * Tests how startup::run handles a start that ends early. Whatever the work passed to it throws,
 * be it a DataError, bad_alloc, another exception or a plain int, run returns false, writes one
 * line to standard error that begins with "墨笺锦匣: ", and reports one error. A work that returns
 * normally gives true, no output and no reported error. standardErrorOf catches the output by
 * pointing descriptor 2 at a temporary file while the work runs.
 */
#include "store/engine/DataError.h"
#include "support/TestMain.h"
#include "app/StartUp.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <new>
#include <stdexcept>

#include <unistd.h>

namespace {

// What `work` writes to standard error, read back from a file that stands in
// for it meanwhile.
template <typename Work>
QByteArray standardErrorOf(Work&& work)
{
    QTemporaryFile file;
    // Without the file, the work is not run, so started stays true and the test's first check
    // fails.
    if (!file.open())
        return "cannot catch standard error";
    // Flushes output buffered before the switch so that it is not caught in the file.
    std::fflush(stderr);
    // Keeps a duplicate of the real standard error so it can be put back after the work.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    work();
    // Flushes again so everything the work wrote through stdio is in the file before descriptor 2
    // is restored.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The writes through descriptor 2 advanced the offset it shares with the file, so reading
    // starts again from 0.
    file.seek(0);
    return file.readAll();
}

}  // namespace

// Whatever ends the start (an error of the data layer, running out of
// memory, any other error) is written to standard error as one line and
// shown in the error box, and the start reports that it failed.
class StartFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    void everyErrorIsOneLineAndTheErrorBox_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("data layer") << "data" << "无法打开数据文件 /x/mjjx.dat：它不是墨笺锦匣的数据文件";
        // A message of two lines must come out on one; the test expects the newline to become a
        // space, as in "第一行 第二行".
        QTest::newRow("message of two lines") << "lines" << "第一行 第二行";
        QTest::newRow("out of memory") << "memory" << "内存不足";
        QTest::newRow("another error") << "other" << "something else";
        // A thrown value that is no exception at all is reported as 未知错误.
        QTest::newRow("not even an exception") << "int" << "未知错误";
    }
    void everyErrorIsOneLineAndTheErrorBox()
    {
        QFETCH(QString, error);
        QFETCH(QString, message);
        bool started = true;
        const QByteArray written = standardErrorOf([&] {
            started = startup::run([&] {
                if (error == "data")
                    throw store::DataError(QStringLiteral("无法打开数据文件 /x/mjjx.dat：它不是墨笺锦匣的数据文件"));
                if (error == "lines")
                    throw store::DataError(QStringLiteral("第一行\n第二行"));
                if (error == "memory")
                    throw std::bad_alloc();
                if (error == "other")
                    throw std::runtime_error("something else");
                throw 42;
            });
        });
        QVERIFY(!started);
        const QString text = QString::fromUtf8(written);
        // One newline means the whole report is one line, ended by that newline.
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QVERIFY2(text.startsWith(QStringLiteral("墨笺锦匣: ")), qPrintable(text));
        QVERIFY2(text.contains(message), qPrintable(text));
        const QStringList shown = testsupport::takeReportedErrors();
        QCOMPARE(shown.size(), 1);
        // The error box need only hold the message's first space-separated word; in the two-line
        // case that is 第一行, so the box may keep the line break.
        QVERIFY2(shown.first().contains(message.section(QLatin1Char(' '), 0, 0)), qPrintable(shown.first()));
    }

    void aStartThatEndsWellSaysNothing()
    {
        bool ran = false;
        bool started = false;
        const QByteArray written = standardErrorOf([&] { started = startup::run([&] { ran = true; }); });
        QVERIFY(started && ran);
        // A good start writes nothing at all to standard error.
        QCOMPARE(written, QByteArray());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList{});
    }
};

MJJX_TEST(StartFailureTest)
#include "StartFailureTest.moc"
