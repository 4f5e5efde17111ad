#include "store/TableReader.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/Sqlite.h"
#include "store/TextPool.h"
#include "store/ViewRows.h"

#include <QStringList>

#include <limits>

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

namespace {

// Whether a look-up of the first row from `from` on can be read: it reads
// the pages down to that row, not the row's text.
bool seekable(Connection& connection, const QString& table, qint64 from)
{
    try {
        sqlite::Statement seek(connection.handle(), QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                                                        .arg(quoted(table)));
        seek.bind(1, Value(from));
        seek.step();
        return true;
    } catch (const DamagedFile&) {
        return false;
    }
}

// Where reading can go on after the unreadable row at or after `from`: past
// that row when only the row itself (its long text) cannot be read, past the
// whole damaged page (the rows whose look-up leads there) otherwise. None
// when nothing after it can be read. A damaged page holds a run of row ids:
// the look-ups fail from `from` up to its last one and work after it, which
// a widening and then a halving search finds in a few dozen look-ups.
std::optional<qint64> resumeAfterDamage(Connection& connection, const QString& table, qint64 from, bool& countKnown)
{
    constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    try {
        sqlite::Statement seek(connection.handle(), QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                                                        .arg(quoted(table)));
        seek.bind(1, Value(from));
        if (!seek.step())
            return std::nullopt;
        const qint64 row = seek.columnInteger(0);
        return row == kLast ? std::nullopt : std::optional<qint64>(row + 1);
    } catch (const DamagedFile&) {
    }
    countKnown = false;
    qint64 failing = from;  // a look-up from here fails
    qint64 step = 1;
    qint64 working = 0;
    for (;;) {
        if (failing > kLast - step)
            return std::nullopt;
        const qint64 probe = failing + step;
        if (seekable(connection, table, probe)) {
            working = probe;
            break;
        }
        failing = probe;
        step = step > kLast / 2 ? kLast : step * 2;
    }
    while (working - failing > 1) {
        const qint64 middle = failing + (working - failing) / 2;
        (seekable(connection, table, middle) ? working : failing) = middle;
    }
    return working;
}

// How many rows the table holds by its own count, which the engine may take
// from an index when the table's own pages are damaged; none when that
// cannot be read either.
std::optional<qint64> countedRows(Connection& connection, const QString& table)
{
    try {
        sqlite::Statement count(connection.handle(), QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)));
        return count.step() ? std::optional<qint64>(count.columnInteger(0)) : std::nullopt;
    } catch (const DamagedFile&) {
        return std::nullopt;
    }
}

}  // namespace

qint64 readRows(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns, ViewRows& rows,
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
    sqlite::Statement select(connection.handle(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid")
                                                       .arg(selectList(columns), quoted(table)));
    TextPool texts;
    // Read from the first row; after a damaged page, again from past it.
    std::optional<qint64> from = std::numeric_limits<qint64>::min();
    qint64 skipped = 0;
    bool countKnown = true;
    while (from) {
        select.reset();
        select.bind(1, Value(*from));
        try {
            while (select.step()) {
                // A row that steps is read whole: its text pages too.
                const qint64 id = select.columnInteger(0);
                ids.push_back(id);
                for (int c = 0; c < count; ++c)
                    cells[std::size_t(c)].push_back(select.cell(c + 1, texts));
                if (progress && qint64(ids.size()) % kRowsBetweenReports == 0)
                    progress(qint64(ids.size()), expected);
                if (id == std::numeric_limits<qint64>::max())
                    break;
                from = id + 1;
            }
            from.reset();
        } catch (const DamagedFile&) {
            select.reset();
            ++skipped;
            from = resumeAfterDamage(connection, table, *from, countKnown);
        }
    }
    if (progress)
        progress(qint64(ids.size()), expected);
    const qint64 read = qint64(ids.size());
    rows.assign(std::move(ids), std::move(cells));
    if (skipped == 0 || countKnown)
        return skipped;
    const std::optional<qint64> counted = countedRows(connection, table);
    return counted && *counted > read ? *counted - read : -1;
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
