#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

// The crash_writer program running as a child of the test: its standard
// output is read line by line, its standard input written, its standard error
// kept in a file. Killing it with SIGKILL and reading the pipe to its end
// gives every line it completed before it died.
class WriterProcess {
public:
    WriterProcess(const QStringList& arguments, const QString& errorFile);
    ~WriterProcess();  // kills a process still running
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // The next complete line (without its "\n"), waiting up to timeoutMs;
    // nothing when none came in time or the output ended.
    std::optional<QByteArray> readLine(int timeoutMs);
    void writeLine(const QByteArray& line);

    // SIGKILL. Returns the complete lines that were not read yet; a last line
    // cut off by the kill is left out. False in `killed` when the process had
    // already ended by itself.
    QList<QByteArray> kill(bool* killed);
    // Waits for the process to end by itself: its exit code, or -1 when it
    // did not end in time (it is killed then) or ended by a signal.
    int wait(int timeoutMs);

    QString errors() const;

private:
    bool fill(int timeoutMs);
    void reap(int* status);

    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    QByteArray m_buffer;
    QString m_errorFile;
};
