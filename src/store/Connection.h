#pragma once

#include "store/FileStamp.h"
#include "store/TableRead.h"
#include "store/TableReader.h"
#include "store/UseMark.h"
#include "store/WriteCounter.h"

#include <QMap>
#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace store {

class TableView;

// What became of the data file since the connection opened it: a sync tool or
// a restore may put another file in its place, or delete it.
enum class FileFate { Same, Replaced, Deleted };

// The file at a path as the system tells of it: which file it is, its length
// and when it was last written; all unset when there is none.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = -1;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity fileIdentity(const QString& path);

// What is known to be wrong with a damaged data file.
struct FileDamage {
    QString what;                  // in words, when more than "a page cannot be read" is known
    qint64 unreadableEntries = 0;  // entries the views could not read; -1: some, not known how many
    qint64 unreadableOtherRows = 0;  // the same for the other tables
};

// The data file opened as a connection opens it: its mark taken, the file
// opened and keyed, its tables and its length checked.
struct OpenedFile {
    UseMark mark;
    sqlite3* db = nullptr;
    QString damage;  // what the length of the file tells, when it is cut short
};

// A connect begun ahead, on a thread of its own: opening the file derives its
// key from the password, a good part of a small notebook's start, which can
// run while the toolkit starts and the window is built. It may read one
// table too, when that is small (readSmallTable): the first view of it opens
// with those rows, as long as the connection wrote nothing into the table
// before. Connection::connect takes what it opened when it is given the same
// connection text; otherwise, or when the object goes first, what it opened
// is closed again.
class ConnectAhead {
public:
    explicit ConnectAhead(const QString& connectionText, const QString& readAheadTable = {});
    ~ConnectAhead();
    ConnectAhead(const ConnectAhead&) = delete;
    ConnectAhead& operator=(const ConnectAhead&) = delete;

private:
    friend class Connection;
    struct Opened {
        OpenedFile file;
        std::optional<TableRead> table;
    };
    // How far the read of the table has come, for the progress of a connect
    // that waits for it.
    struct Progress {
        std::atomic<qint64> rowsRead{0};
        std::atomic<qint64> rowsExpected{0};
    };
    static Opened open(const QString& connectionText, const QString& table, Progress* progress);

    QString m_text;
    std::unique_ptr<Progress> m_progress = std::make_unique<Progress>();
    std::future<Opened> m_opened;
};

// The connection to the data file. It is given a connection text (see
// connectionTextFor) while disconnected, then connected. Disconnecting closes
// every view of the connection; each must be opened again before use.
//
// While connected it holds the program's shared mark on the data file
// (UseMark), taken before the file is opened: a compaction by another
// program waits until no program holds it, and a connect waits while a
// compaction runs.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Only while disconnected; giving the same text again has no effect.
    void setConnectionText(const QString& text);
    QString connectionText() const { return m_text; }

    // Takes what `ahead` opened when it was begun with this connection text
    // (its error too, when it failed); opens the file itself otherwise.
    // While it waits for a table read ahead, `progress` hears how far that
    // has come, as a view's open would tell it.
    void connect(ConnectAhead* ahead = nullptr, const ReadProgress& progress = {});
    void disconnect();
    bool isConnected() const { return m_db != nullptr; }
    // Whether the connection stores nothing: the connection text asked for
    // reading only (see Access), or the file is damaged.
    bool isReadOnly() const { return m_readOnly || isDamaged(); }
    // A damaged file is never written: once the connect or any read found a
    // page that cannot be read, or a file shorter than its pages, every write
    // fails (sqlite::stopWrites) and damage() says what is known.
    bool isDamaged() const;
    std::optional<FileDamage> damage() const;
    // Asks the system whether the file at the data file's path is still the
    // one opened: a look at its identity, no read of it.
    FileFate fileFate() const;
    QString dataFile() const { return m_file; }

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

    // The table read ahead by the connect (see ConnectAhead), for the first
    // view of it to open, its stamp made this connection's, as long as this
    // connection wrote nothing into the table since (then it is dropped).
    // None for any other table.
    std::optional<TableRead> takeReadAhead(const QString& table);

private:
    friend class TableView;
    friend class ConnectAhead;

    // The connect, with the file opened; and what a connection opened,
    // handed back without closing it.
    void adopt(OpenedFile opened);
    OpenedFile release();

    void attach(TableView* view);
    void detach(TableView* view);

    QString m_text;
    UseMark m_mark;
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    QString m_damage;                      // found at connect
    QString m_file;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QMap<QString, qint64> m_unreadableRows;  // by table, from the last read of each
    std::vector<TableView*> m_views;
    quint64 m_session = 0;
    WriteCounter m_writes;
    std::optional<TableRead> m_readAhead;
};

}  // namespace store
