/*
 * Runs the peer program as a child process and talks to it over its standard input and output, one
 * line at a time. The constructor starts it, and `command` writes one line and gathers its "box"
 * lines until the "ok" line. `wait` and the destructor close its input before waiting for it to
 * end.
 */
#include "Peer.h"

#include <QDeadlineTimer>

#include <stdexcept>

Peer::Peer(const QStringList& arguments)
{
    m_process.setProgram(QStringLiteral(SHARING_PEER_PATH));
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(30000))
        throw std::runtime_error("cannot start " SHARING_PEER_PATH);
}

Peer::~Peer()
{
    if (m_process.state() != QProcess::NotRunning && wait(30000) < 0 && m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

std::optional<QString> Peer::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return std::nullopt;
        // Waits at most a second at a time, so a peer that has ended is noticed soon.
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
    QString line = QString::fromUtf8(m_process.readLine());
    // Drops the trailing newline, then turns "\\n" back into a line break, so "box a\\nb" becomes
    // "box a" and "b" on two lines.
    line.chop(1);
    line.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return line;
}

Peer::Reply Peer::command(const QString& line)
{
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(10000);
    Reply reply;
    // Other lines are skipped; on a timeout `answered` stays false.
    while (const std::optional<QString> answer = readLine()) {
        if (answer->startsWith(QLatin1String("box "))) {
            reply.boxes << answer->mid(4);
        } else if (answer->startsWith(QLatin1String("ok"))) {
            reply.answered = true;
            // Skips "ok ": "ok closed" gives "closed".
            reply.result = answer->mid(3);
            break;
        }
    }
    return reply;
}

void Peer::endInput()
{
    m_process.closeWriteChannel();
}

int Peer::wait(int timeoutMs)
{
    endInput();
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString Peer::errors()
{
    // Error output is consumed by each read, so it is collected across calls.
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    return m_errors;
}
