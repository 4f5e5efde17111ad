#include "store/TableReader.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/Sqlite.h"
#include "store/TextPool.h"
#include "store/ViewRows.h"

#include <QStringList>

#include <algorithm>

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

void readRows(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns, ViewRows& rows,
              const ReadProgress& progress)
{
    constexpr qint64 kRowsBetweenReports = 4096;
    const int count = int(columns.size());
    std::vector<qint64> ids;
    CellColumns cells(static_cast<std::size_t>(count));
    qint64 expected = 0;
    // The largest rowid, read from the end of the table's tree at once, is
    // about the number of rows: room for them all, without growing step by step.
    {
        sqlite::Statement last(connection.handle(), QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(table)));
        expected = std::clamp<qint64>(last.step() ? last.columnInteger(0) : 0, 0, 10'000'000);
        ids.reserve(std::size_t(expected));
        for (CellColumn& column : cells)
            column.reserve(std::size_t(expected));
    }
    if (progress)
        progress(0, expected);
    sqlite::Statement select(connection.handle(), QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                                       .arg(selectList(columns), quoted(table)));
    TextPool texts;
    while (select.step()) {
        ids.push_back(select.columnInteger(0));
        for (int c = 0; c < count; ++c)
            cells[std::size_t(c)].push_back(select.cell(c + 1, texts));
        if (progress && qint64(ids.size()) % kRowsBetweenReports == 0)
            progress(qint64(ids.size()), expected);
    }
    if (progress)
        progress(qint64(ids.size()), expected);
    rows.assign(std::move(ids), std::move(cells));
}

std::vector<Value> readRow(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns,
                           qint64 id)
{
    sqlite::Statement select(connection.handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                       .arg(selectList(columns), quoted(table)));
    select.bind(1, Value(id));
    std::vector<Value> row(columns.size());
    if (select.step()) {
        for (int c = 0; c < int(columns.size()); ++c)
            row[std::size_t(c)] = select.column(c);
    }
    return row;
}

}  // namespace store
