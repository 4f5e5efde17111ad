#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// The second program of a sharing test: sharing_peer started in a mode of
// its own (see sharing_peer.cpp) and talked to line by line.
class Peer {
public:
    // Starts the peer; throws when it cannot start.
    explicit Peer(const QStringList& arguments);
    // Ends the peer's input and waits for it to end; kills it when it does
    // not.
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The next line the peer printed, waiting up to `timeoutMs`; none when
    // nothing came or the peer ended.
    std::optional<QString> readLine(int timeoutMs = 60000);

    // What a command of the window mode answered: the messages shown while
    // it ran, and its result. `answered` is false when no answer came.
    struct Reply {
        bool answered = false;
        QStringList boxes;
        QString result;
    };
    Reply command(const QString& line);

    // Ends the peer's input; a hammer then stops.
    void endInput();
    // Waits for the peer to end: its exit code, or -1.
    int wait(int timeoutMs = 60000);
    // What the peer wrote to its error output.
    QString errors();

private:
    QProcess m_process;
    QString m_errors;
};
