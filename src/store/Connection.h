#pragma once

#include "store/FileStamp.h"
#include "store/UseMark.h"
#include "store/WriteCounter.h"

#include <QString>

#include <vector>

struct sqlite3;

namespace store {

class TableView;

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

    void connect();
    void disconnect();
    bool isConnected() const { return m_db != nullptr; }
    // Whether the connection text asked for reading only (see Access).
    bool isReadOnly() const { return m_readOnly; }

    // The open database; throws DataError while disconnected.
    sqlite3* handle() const;

    // Where the file stands for a table, as far as this connection can tell
    // (see FileStamp). Reading the data version is a statement; the count of
    // this connection's own writes costs nothing.
    FileStamp stamp(const QString& table);
    qint64 tableWrites(const QString& table) { return m_writes.writes(table); }

private:
    friend class TableView;
    void attach(TableView* view);
    void detach(TableView* view);

    QString m_text;
    UseMark m_mark;
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    std::vector<TableView*> m_views;
    quint64 m_session = 0;
    WriteCounter m_writes;
};

}  // namespace store
