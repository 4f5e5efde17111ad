#pragma once

#include "store/Filter.h"
#include "store/Value.h"

#include <QString>

#include <optional>
#include <vector>

namespace store {

class Connection;
class ViewRows;

// What a view reads of its table, through the connection.

// The columns of the table, without its key (the key is the rowid). Throws
// DataError when the file has no such table.
std::vector<ColumnInfo> readColumns(Connection& connection, const QString& table);

// Every row of the table, in stored order, into `rows`. A read that fails
// half-way throws and leaves `rows` as it was.
void readRows(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns, ViewRows& rows);

// One row as the file holds it now; none when it is gone.
std::optional<std::vector<Value>> readRow(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns,
                           qint64 id);

// The quoted column names, for a SELECT.
QString selectList(const std::vector<ColumnInfo>& columns);

}  // namespace store
