/*
 * Runs the program's export from the command line against a test notebook and checks its exit
 * status, its error output and the files it writes. Each test builds a TestNotebook and runs a
 * copy of the program placed in that notebook's folder by programBeside; the password tests first
 * store the digest of a known password in the user table. runOnTerminal drives the program over a
 * pseudo-terminal and types a line once a prompt shows, while the other tests use QProcess.
 * exportedFiles turns the result into sorted group/name paths so that a whole export is compared
 * in one step.
 */
#include "store/notebook/PasswordDigest.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The one time limit in milliseconds, shared by the QProcess waits and the terminal loop, which
// kills the child once it passes.
constexpr int kLimitMs = 60000;

// The program, copied beside the test notebook so that it opens that one.
QString programBeside(const TestNotebook& notebook)
{
    // An existing copy is kept, so later calls on the same notebook copy nothing; the source is
    // the path in MJJX_PROGRAM.
    const QString program = notebook.folder() + QStringLiteral("/mjjx.bin");
    if (!QFileInfo::exists(program))
        QFile::copy(qEnvironmentVariable("MJJX_PROGRAM"), program);
    return program;
}

// status stays -1 when forkpty fails, when the loop kills the child, or when a signal ends it;
// output holds everything read from the terminal.
struct Run {
    int status = -1;  // the exit status; -1 when it did not end by itself
    QByteArray output;
};

// Runs the program on a terminal of its own; once it shows `prompt`, types
// `typed` and Enter.
Run runOnTerminal(const QString& program, const QStringList& arguments, const QByteArray& prompt,
                  const QByteArray& typed)
{
    // QFile::encodeName gives the 8-bit form of each path that execv needs; args owns those bytes.
    QList<QByteArray> args{QFile::encodeName(program)};
    for (const QString& a : arguments)
        args << QFile::encodeName(a);
    // argv only points into args' buffers, so args must stay unchanged until execv; the trailing
    // nullptr ends the list as execv requires.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Run run;
    int terminal = -1;
    // The child gets the new terminal as its controlling terminal and standard streams, and the
    // parent gets the other end in `terminal`; on failure the Run goes back with status -1 and no
    // output.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        return run;
    // If execv returns, _exit(127) ends the child at once without running the test process's exit
    // handlers.
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    QElapsedTimer since;
    since.start();
    bool typedIn = false;
    // Polling in 100 ms slices lets the time limit be checked even while the program writes
    // nothing.
    for (;;) {
        pollfd wait{terminal, POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break;  // the program has ended and closed the terminal
            run.output.append(buffer, n);
        }
        // The prompt is looked for in all output so far, so a prompt split over two reads still
        // matches; typedIn makes the line go only once, and an empty `typed` sends Enter alone.
        if (!typedIn && run.output.contains(prompt)) {
            typedIn = true;
            const QByteArray line = typed + '\n';
            [[maybe_unused]] const ssize_t written = ::write(terminal, line.constData(), std::size_t(line.size()));
        }
        // After the limit SIGKILL ends the child, so waitpid reports a signal and status stays -1.
        if (since.elapsed() > kLimitMs) {
            ::kill(child, SIGKILL);
            break;
        }
    }
    // waitpid reaps the child before the terminal is closed; WEXITSTATUS is read only after a
    // normal exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// Only one level is listed: each subfolder, by name, and the files in it, by name, as in
// "工作/周报.txt"; files directly in `folder` and deeper folders are left out.
QStringList exportedFiles(const QString& folder)
{
    QStringList files;
    for (const QString& group : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QString& name : QDir(folder + QLatin1Char('/') + group).entryList(QDir::Files, QDir::Name))
            files << group + QLatin1Char('/') + name;
    }
    return files;
}

}  // namespace

// mjjx --export DIR, as a script or a person at a terminal runs it.
class CommandLineExportTest : public QObject {
    Q_OBJECT

private slots:
    // A QSKIP in initTestCase skips every test of the class.
    void initTestCase()
    {
        if (!QFileInfo::exists(qEnvironmentVariable("MJJX_PROGRAM")))
            QSKIP("MJJX_PROGRAM does not name the program file");
    }

    // No password is set, so nothing is asked and the program must finish on its own with status
    // 0, an empty error stream, and every entry filed under its group's folder.
    void withoutPasswordItExportsAtOnce()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        const QTemporaryDir out;
        QProcess program;
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(programBeside(notebook), {QStringLiteral("--export"), out.path()});
        QVERIFY(program.waitForFinished(kLimitMs));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardError(), QByteArray());
        QCOMPARE(exportedFiles(out.path()),
                 (QStringList{QStringLiteral("工作/Alpha计划.txt"), QStringLiteral("工作/会议记录.txt"),
                              QStringLiteral("工作/周报.txt"), QStringLiteral("未分组/孤儿.txt"),
                              QStringLiteral("未分组/无组.txt"), QStringLiteral("生活/旅行.txt"),
                              QStringLiteral("生活/菜谱.txt")}));
    }

    // The password is typed on the terminal and not shown there.
    void aPasswordIsAskedOnTheTerminal_data()
    {
        // The "none" row types only Enter.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::newRow("right") << QStringLiteral("芝麻开门") << 0;
        QTest::newRow("wrong") << QStringLiteral("芝麻关门") << 1;
        QTest::newRow("none") << QString() << 1;
    }
    void aPasswordIsAskedOnTheTerminal()
    {
        QFETCH(QString, typed);
        QFETCH(int, status);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // Every user row gets the digest of 芝麻开门, the text the "right" row types.
        notebook.exec(QStringLiteral("UPDATE 用户表 SET 密码 = ?1"), {store::jiami(QStringLiteral("芝麻开门"))});
        const QTemporaryDir out;
        const Run run = runOnTerminal(programBeside(notebook), {QStringLiteral("--export"), out.path()},
                                      QStringLiteral("密码").toUtf8(), typed.toUtf8());
        // On failure the whole terminal output is shown.
        QVERIFY2(run.status == status, run.output.constData());
        // Finding the typed text in the output would mean the terminal echoed it; an empty text is
        // in any output, so it is not checked.
        if (!typed.isEmpty())
            QVERIFY2(!run.output.contains(typed.toUtf8()), run.output.constData());
        if (status == 0) {
            QCOMPARE(exportedFiles(out.path()).size(), 7);
        } else {
            // A refused password still leaves the prompt in the output and nothing at all in the
            // export folder.
            QVERIFY2(run.output.contains(QStringLiteral("密码").toUtf8()), run.output.constData());
            QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
    }

    // Without a terminal the password cannot be asked for: nothing is
    // exported, and one line says why.
    void withoutATerminalAPasswordRefuses()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.exec(QStringLiteral("UPDATE 用户表 SET 密码 = ?1"), {store::jiami(QStringLiteral("芝麻开门"))});
        const QTemporaryDir out;
        QProcess program;
        // setsid puts the child in a new session with no controlling terminal, and closing the
        // write channel gives its input an end of file.
        program.setChildProcessModifier([] { ::setsid(); });
        program.start(programBeside(notebook), {QStringLiteral("--export"), out.path()});
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(kLimitMs));
        QCOMPARE(program.exitCode(), 1);
        const QByteArray error = program.readAllStandardError();
        // Exactly one newline: the refusal is a single line.
        QCOMPARE(error.count('\n'), 1);
        QVERIFY2(error.contains(QStringLiteral("终端").toUtf8()), error.constData());
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void aMissingFolderIsOneLine()
    {
        TestNotebook notebook;
        QProcess program;
        // The folder 没有 is never created, and the error line must name it.
        program.start(programBeside(notebook), {QStringLiteral("--export"), notebook.folder() + QStringLiteral("/没有")});
        QVERIFY(program.waitForFinished(kLimitMs));
        QCOMPARE(program.exitCode(), 1);
        const QByteArray error = program.readAllStandardError();
        QCOMPARE(error.count('\n'), 1);
        QVERIFY2(error.contains(QStringLiteral("没有").toUtf8()), error.constData());
    }
};

MJJX_TEST(CommandLineExportTest)
#include "CommandLineExportTest.moc"
