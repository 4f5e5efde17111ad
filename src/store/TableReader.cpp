#include "store/TableReader.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/Sqlite.h"
#include "store/ViewRows.h"

#include <QStringList>

namespace store {

using sqlite::quoted;

QString selectList(const std::vector<ColumnInfo>& columns)
{
    QStringList names;
    for (const ColumnInfo& c : columns)
        names << quoted(c.name);
    return names.join(QLatin1String(", "));
}

std::vector<ColumnInfo> readColumns(Connection& connection, const QString& table)
{
    std::vector<ColumnInfo> columns;
    sqlite::Statement info(connection.handle(), QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    while (info.step()) {
        const QString type = info.column(2).toText().toUpper();
        const bool key = info.column(5).toInteger() == 1 && type == QLatin1String("INTEGER");
        if (!key)
            columns.push_back({info.column(1).toText(),
                               type.contains(QLatin1String("INT")) || type.contains(QLatin1String("BOOL"))});
    }
    if (columns.empty())
        throw DataError(QStringLiteral("数据文件里没有数据表“%1”").arg(table));
    return columns;
}

void readRows(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns, ViewRows& rows)
{
    const int count = int(columns.size());
    std::vector<qint64> ids;
    std::vector<std::vector<Value>> cells(static_cast<std::size_t>(count));
    // The columns grow with the rows read, so that what the view holds
    // follows its number of rows. No guess is made in advance: the largest
    // rowid, the one cheap hint there is, may lie near 2^63 in a table that
    // another tool wrote; growing costs a few moves of each cell, little
    // beside reading it.
    sqlite::Statement select(connection.handle(), QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                                       .arg(selectList(columns), quoted(table)));
    while (select.step()) {
        ids.push_back(select.columnInteger(0));
        for (int c = 0; c < count; ++c)
            cells[std::size_t(c)].push_back(select.column(c + 1));
    }
    rows.assign(std::move(ids), std::move(cells));
}

std::optional<std::vector<Value>> readRow(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns,
                           qint64 id)
{
    sqlite::Statement select(connection.handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                       .arg(selectList(columns), quoted(table)));
    select.bind(1, Value(id));
    if (!select.step())
        return std::nullopt;
    std::vector<Value> row(columns.size());
    for (int c = 0; c < int(columns.size()); ++c)
        row[std::size_t(c)] = select.column(c);
    return row;
}

}  // namespace store
