/*
 * Runs the crash writer as a child process with posix_spawn and talks to it through two pipes. Its
 * stdout is read line by line through a buffer, its stdin takes lines, and its stderr is appended
 * to a file that errors() reads. readLine() and kill() share the buffer that fill() appends to.
 * wait() and kill() reap the child and set m_pid to -1, after which the destructor only closes the
 * pipes.
 */
#include "WriterProcess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

extern char** environ;

WriterProcess::WriterProcess(const QStringList& arguments, const QString& errorFile) : m_errorFile(errorFile)
{
    int out[2], in[2];
    // Both pipes close on exec; dup2 in the file actions gives the child its two ends as stdin and
    // stdout without that flag, so no other pipe end reaches it.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");

    std::vector<QByteArray> args{QByteArrayLiteral(CRASH_WRITER_PATH)};
    for (const QString& a : arguments)
        args.push_back(a.toUtf8());
    std::vector<char*> argv;
    // argv points into the QByteArrays of args, which must stay alive until posix_spawn has run.
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const QByteArray errorPath = errorFile.toUtf8();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends were closed just above, so once the child exits a read on m_out returns 0,
    // and the child sees end of input when m_in is closed.
    m_out = out[0];
    m_in = in[1];
    if (rc != 0) {
        // -1 means no child, so kill and the destructor leave it alone.
        m_pid = -1;
        throw std::runtime_error("cannot start " CRASH_WRITER_PATH);
    }
}

WriterProcess::~WriterProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status;
        reap(&status);
    }
    if (m_out >= 0)
        ::close(m_out);
    if (m_in >= 0)
        ::close(m_in);
}

void WriterProcess::reap(int* status)
{
    // Retries when a signal interrupts the wait.
    while (waitpid(m_pid, status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

// Reads what is there, waiting up to timeoutMs for something; false at the
// end of the output or when nothing came.
bool WriterProcess::fill(int timeoutMs)
{
    pollfd fd{m_out, POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs);
    // poll gives 0 on timeout and a negative value on error; a read of 0 below means the child
    // closed its output.
    if (ready <= 0)
        return false;
    char chunk[4096];
    const ssize_t n = ::read(m_out, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    m_buffer.append(chunk, n);
    return true;
}

std::optional<QByteArray> WriterProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            return line;
        }
        // Once the deadline has passed remainingTime is 0 and poll returns at once; a partial line
        // stays in the buffer for the next call.
        if (!fill(int(deadline.remainingTime())))
            return std::nullopt;
    }
}

void WriterProcess::writeLine(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    if (::write(m_in, out.constData(), std::size_t(out.size())) != out.size())
        throw std::runtime_error("cannot write to crash_writer");
}

QList<QByteArray> WriterProcess::kill(bool* killed)
{
    int status = 0;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        reap(&status);
    }
    *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // The pipe keeps what was written before the process died.
    while (fill(-1)) {
    }
    // fill(-1) waits without limit, but the child is dead and the parent holds no write end, so it
    // stops at end of output. An empty buffer splits into one empty element, so the list then ends
    // empty.
    QList<QByteArray> lines = m_buffer.split('\n');
    lines.removeLast();  // empty, or a line the kill cut off
    m_buffer.clear();
    return lines;
}

int WriterProcess::wait(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    int status = -1;
    while (m_pid > 0) {
        // Polls every 2 ms instead of blocking so the deadline can be checked; on timeout the
        // child is killed and -1 returned.
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            break;
        }
        if (deadline.hasExpired()) {
            bool killed;
            kill(&killed);
            return -1;
        }
        usleep(2000);
    }
    // The exit code, or -1 when the child ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QString WriterProcess::errors() const
{
    QFile file(m_errorFile);
    // Empty when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
