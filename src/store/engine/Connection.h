#pragma once

#include "store/engine/ConnectionSettings.h"
#include "store/engine/FileIdentity.h"
#include "store/engine/FileStamp.h"
#include "store/engine/UseMark.h"
#include "store/engine/WriteCounter.h"

#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace store {

class Connection;

// What became of the data file since the connection opened it: a sync tool or
// a restore may put another file in its place, or delete it.
enum class FileFate { Same, Replaced, Deleted };


// What is known to be wrong with a damaged data file.
struct FileDamage {
    QString what;  // in words, when more than "a page cannot be read" is known
    // Rows the views could not read, by table, from the last read of each;
    // -1: some, not known how many.
    QMap<QString, qint64> unreadableRows;
};

// How far a read has come, for a progress window: rows read of those expected.
using ReadProgress = std::function<void(qint64 rowsRead, qint64 rowsExpected)>;

// What a connection checks in a file it has just opened and keyed, before
// anything else reads it: it throws DataError naming the file when the file
// cannot be used at all, and returns what is wrong when it can only be read
// (the connection then stores nothing); empty when nothing is. A connection
// without one opens any database its key fits.
using OpenCheck = std::function<QString(sqlite3* db, const QString& path)>;

// Work a ConnectAhead does on its thread once the file is open, through a
// connection of that thread which is lent the file. The connection that takes
// the file keeps the work, done, until someone takes it (takeAheadWork).
class AheadWork {
public:
    virtual ~AheadWork() = default;
    // Whatever stops the work is swallowed: whoever needs its result does the
    // work again and meets the failure there, where it can be told.
    virtual void run(Connection& lent) = 0;
    // How far the work has come, for a connect that waits for it; called
    // from another thread while run() goes on.
    virtual std::pair<qint64, qint64> progress() const { return {0, 0}; }
};

// Told by a connection before it closes its file, and when it goes. The views
// of a connection are its listeners: a disconnect closes them.
class ConnectionListener {
public:
    virtual void connectionClosing() = 0;
    virtual void connectionGone() = 0;

protected:
    ~ConnectionListener() = default;
};

// The data file opened as a connection opens it: its mark taken, the file
// opened, keyed and checked.
struct OpenedFile {
    UseMark mark;
    sqlite3* db = nullptr;
    QString damage;  // what the open check found that leaves the file readable only
};

// A connect begun ahead, on a thread of its own: opening the file derives its
// key from the password, a good part of a small notebook's start, which can
// run while the toolkit starts and the window is built; `work` (optional)
// runs on the same thread once the file is open. Connection::connect takes
// what it opened when it is given the same connection text; otherwise, or
// when the object goes first, what it opened is closed again.
class ConnectAhead {
public:
    ConnectAhead(const QString& connectionText, OpenCheck check, std::unique_ptr<AheadWork> work = {});
    ~ConnectAhead();
    ConnectAhead(const ConnectAhead&) = delete;
    ConnectAhead& operator=(const ConnectAhead&) = delete;

private:
    friend class Connection;
    struct Opened {
        OpenedFile file;
        std::unique_ptr<AheadWork> work;
    };
    static Opened open(const QString& connectionText, const OpenCheck& check, std::unique_ptr<AheadWork> work);

    QString m_text;
    AheadWork* m_work = nullptr;  // owned by the thread until it is done
    std::future<Opened> m_opened;
};

// The connection to a database file. It is given a connection text (see
// ConnectionSettings) while disconnected, then connected. Disconnecting tells
// every listener first (a view closes; it must be opened again before use).
//
// While connected it holds the program's shared mark on the file (UseMark),
// taken before the file is opened: a compaction by another program waits
// until no program holds it, and a connect waits while a compaction runs.
//
// A connection belongs to the thread that uses it; the engine is opened
// without its own locks (SQLITE_OPEN_NOMUTEX), so no two threads may use one
// connection at once. A ConnectAhead hands its file over only once its thread
// is done.
class Connection {
public:
    explicit Connection(OpenCheck check = {}) : m_check(std::move(check)) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Only while disconnected; giving the same text again has no effect.
    void setConnectionText(const QString& text);
    QString connectionText() const { return m_text; }
    // The connection text as read: the file, its password, the access.
    const ConnectionSettings& settings() const { return m_settings; }

    // Takes what `ahead` opened when it was begun with this connection text
    // (its error too, when it failed); opens the file itself otherwise.
    // While it waits for the work begun ahead, `progress` hears how far that
    // has come.
    void connect(ConnectAhead* ahead = nullptr, const ReadProgress& progress = {});
    void disconnect();
    bool isConnected() const { return m_db != nullptr; }
    // Whether the connection stores nothing: the connection text asked for
    // reading only, or the file is damaged.
    bool isReadOnly() const { return m_settings.access == Access::ReadOnly || isDamaged(); }
    // A damaged file is never written: once the connect or any read found a
    // page that cannot be read, or a file shorter than its pages, every write
    // fails (sqlite::stopWrites) and damage() says what is known.
    bool isDamaged() const;
    std::optional<FileDamage> damage() const;
    // Asks the system whether the file at the data file's path is still the
    // one opened: a look at its identity, no read of it.
    FileFate fileFate() const;
    QString dataFile() const { return m_settings.dataSource; }

    // A view tells how many rows of its table it could not read (-1: some)
    // each time it reads the table.
    void noteUnreadableRows(const QString& table, qint64 rows);

    // The open database; throws DataError while disconnected.
    sqlite3* handle() const;

    // Where the file stands for a table, as far as this connection can tell
    // (see FileStamp). Reading the data version is a statement; the count of
    // this connection's own writes costs nothing.
    FileStamp stamp(const QString& table);
    qint64 tableWrites(const QString& table) { return m_writes.writes(table); }
    // Which connect() of this connection is the current one.
    quint64 session() const { return m_session; }

    // The work a ConnectAhead did for this connect, for whoever it was done
    // for (dropped at a disconnect).
    AheadWork* aheadWork() const { return m_aheadWork.get(); }
    std::unique_ptr<AheadWork> takeAheadWork() { return std::move(m_aheadWork); }

    void addListener(ConnectionListener* listener);
    void removeListener(ConnectionListener* listener);

private:
    friend class ConnectAhead;

    // The connect, with the file opened; and what a connection opened,
    // handed back without closing it.
    void adopt(OpenedFile opened);
    OpenedFile release();

    OpenCheck m_check;
    QString m_text;
    ConnectionSettings m_settings;
    UseMark m_mark;
    sqlite3* m_db = nullptr;
    QString m_damage;  // found at connect
    FileIdentity m_opened;
    QMap<QString, qint64> m_unreadableRows;  // by table, from the last read of each
    std::vector<ConnectionListener*> m_listeners;
    quint64 m_session = 0;
    WriteCounter m_writes;
    std::unique_ptr<AheadWork> m_aheadWork;
};

}  // namespace store
