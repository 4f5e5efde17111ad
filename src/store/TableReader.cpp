#include "store/TableReader.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/Sqlite.h"
#include "store/TextPool.h"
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

void readRows(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns, ViewRows& rows,
              const ReadProgress& progress)
{
    constexpr qint64 kRowsBetweenReports = 4096;
    const int count = int(columns.size());
    std::vector<qint64> ids;
    CellColumns cells(static_cast<std::size_t>(count));
    // The columns grow with the rows read, so that what the view holds
    // follows its number of rows. No room is set aside in advance: the
    // largest rowid, the one cheap hint there is, may lie near 2^63 in a
    // table that another tool wrote; growing costs a few moves of each cell,
    // little beside reading it. The hint only tells the progress how far
    // the read has come.
    qint64 expected = 0;
    if (progress) {
        sqlite::Statement last(connection.handle(), QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(table)));
        expected = std::max<qint64>(last.step() ? last.columnInteger(0) : 0, 0);
        progress(0, expected);
    }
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
