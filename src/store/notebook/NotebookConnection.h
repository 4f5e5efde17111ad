#pragma once

#include "store/engine/Connection.h"

#include <QString>

struct sqlite3;

namespace store {

// What every open of a notebook checks before anything reads it (an
// OpenCheck): the notebook's four tables (requireNotebookTables), and the
// file's length against its pages (missingEnd), which leaves a file cut short
// readable only.
QString checkOpenedNotebook(sqlite3* db, const QString& path);

// A connection to a notebook's data file: every connect checks that it is one.
class NotebookConnection : public Connection {
public:
    NotebookConnection() : Connection(checkOpenedNotebook) {}
};

// A connect of a notebook begun ahead (see ConnectAhead), with the same
// checks; with `readEntries`, its entries are read too when they are few
// (TableReadAhead), for the entries view to open with.
class NotebookConnectAhead : public ConnectAhead {
public:
    explicit NotebookConnectAhead(const QString& connectionText, bool readEntries = true);
};

// The rows of a damaged notebook that could not be read, by kind: entries,
// and rows of the other tables; -1: some, not known how many.
struct UnreadableRows {
    qint64 entries = 0;
    qint64 otherRows = 0;
};
UnreadableRows unreadableRows(const FileDamage& damage);

}  // namespace store
