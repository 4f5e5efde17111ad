#pragma once

#include "store/engine/Connection.h"
#include "store/views/ColumnInfo.h"
#include "store/views/TableRead.h"
#include "store/engine/Value.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace store {

class ViewRows;

// What a view reads of its table, through the connection.

// The columns of the table, without its key (the key is the rowid). Throws
// DataError when the file has no such table.
std::vector<ColumnInfo> readColumns(Connection& connection, const QString& table);

// Every row of the table, in stored order, into `rows`. `progress` is told the
// rows read so far and about how many the table holds (its largest rowid; the
// count read may pass it): once before the first row, every few thousand rows
// and once at the end. A read that fails
// half-way (also in `progress`) throws and leaves `rows` as it was; rows on
// a damaged page of the file are left out, and the read goes on after them.
// Returns how many rows were left out: 0, or -1 when some were and the file
// cannot tell how many.
// A large table is read on two cores: the later half of its rows by a
// connection of its own (SecondReader), over the file as this one reads it.
// The engine's page cache keeps no more than a few pages of the read.
qint64 readRows(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns, ViewRows& rows,
              const ReadProgress& progress = {});

// The table as a view opens it: its columns, every row (readRows) and the
// stamp of the file for it. The stamp is taken before the read, so that a
// change landing meanwhile makes the view read again later rather than miss
// it; after it when rows were left out: each page that failed made the engine
// drop what it held of the file, which it counts as a change of the file.
TableRead readTable(Connection& connection, const QString& table, const ReadProgress& progress = {});

// The same when the table is small enough to be read on one core (see
// SecondReader::kWorthFromRows); none for a larger table, which a view reads
// on two cores with its progress shown, and for an empty table or one whose
// first or last row cannot be read.
std::optional<TableRead> readSmallTable(Connection& connection, const QString& table,
                                       const ReadProgress& progress = {});

// One row as the file holds it now; none when it is gone.
std::optional<std::vector<Value>> readRow(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns,
                           qint64 id);

// The quoted column names, for a SELECT.
QString selectList(const std::vector<ColumnInfo>& columns);

}  // namespace store
