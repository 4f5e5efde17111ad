#include "store/views/TableReader.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/engine/ConnectionSettings.h"
#include "store/views/SecondReader.h"
#include "store/engine/Sqlite.h"
#include "store/engine/TextPool.h"
#include "store/views/ViewRows.h"

#include <QStringList>

#include <sqlite3.h>

#include <chrono>
#include <iterator>
#include <limits>
#include <system_error>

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

namespace {

// The smallest and the largest rowid of a table; none when it is empty.
struct RowidRange {
    qint64 first = 0, last = 0;
};

// None also when a page on the way to the first or the last row cannot be
// read: the read itself then finds what can be.
std::optional<RowidRange> rowidRange(Connection& connection, const QString& table)
{
    // Each end on its own: a look-up in the table's own tree, where both at
    // once would read a whole index.
    const auto end = [&](const char* order) -> std::optional<qint64> {
        sqlite::Statement row(connection.handle(), QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid %2 LIMIT 1")
                                                       .arg(quoted(table), QLatin1String(order)));
        return row.step() ? std::optional<qint64>(row.columnInteger(0)) : std::nullopt;
    };
    try {
        const std::optional<qint64> first = end("ASC"), last = end("DESC");
        if (!first || !last)
            return std::nullopt;
        return RowidRange{*first, *last};
    } catch (const DamagedFile&) {
        return std::nullopt;
    }
}

// Where a second reader takes over: the middle of the table's rowids, when
// the table is large enough to repay it and the connection can share the
// file with another one as it stands (outside a transaction of its own, with
// nothing else of it reading, its file not known to be damaged). None
// otherwise.
std::optional<qint64> secondReaderFrom(Connection& connection, const RowidRange& range)
{
    sqlite3* db = connection.handle();
    if (range.last - range.first < SecondReader::kWorthFromRows || !sqlite3_get_autocommit(db)
        || connection.isDamaged())
        return std::nullopt;
    for (sqlite3_stmt* other = sqlite3_next_stmt(db, nullptr); other; other = sqlite3_next_stmt(db, other)) {
        if (sqlite3_stmt_busy(other))
            return std::nullopt;
    }
    return range.first + (range.last - range.first) / 2;
}

}  // namespace

qint64 readRows(Connection& connection, const QString& table, const std::vector<ColumnInfo>& columns, ViewRows& rows,
                const ReadProgress& progress)
{
    constexpr qint64 kRowsBetweenReports = 4096;
    constexpr auto kReportWhileWaiting = std::chrono::milliseconds(30);
    const int count = int(columns.size());
    // The columns grow with the rows read, so that what the view holds
    // follows its number of rows. No room is set aside in advance: the
    // largest rowid, the one cheap hint there is, may lie near 2^63 in a
    // table that another tool wrote; growing costs a few moves of each cell,
    // little beside reading it. The hint only tells the progress how far
    // the read has come (the count read may pass it), and where a second
    // reader takes over.
    const std::optional<RowidRange> range = rowidRange(connection, table);
    RowsRead read{{}, CellColumns(static_cast<std::size_t>(count))};
    const qint64 expected = range ? std::max<qint64>(range->last, 0) : 0;
    if (progress)
        progress(0, expected);
    // Each page of a whole-table read is met once: kept in the engine's
    // cache, it would only crowd out the pages that later work reads again.
    const sqlite::ScanCache scanning(connection.handle());
    std::optional<qint64> secondFrom = range ? secondReaderFrom(connection, *range) : std::nullopt;
    std::optional<SecondReader> second;
    const auto report = [&] {
        progress(qint64(read.ids.size()) + (second ? second->rowsRead() : 0), expected);
    };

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
                if (secondFrom && !second && id < *secondFrom) {
                    // The statement now holds the file: the second reader
                    // sees it as this one does.
                    try {
                        second.emplace(connection.settings(), table, columns, *secondFrom);
                    } catch (const std::system_error&) {
                        secondFrom.reset();  // no thread to be had: read on alone
                    }
                }
                if (second && id >= *secondFrom) {
                    // The rest is the second reader's; this statement holds
                    // the file until it has them.
                    while (!second->done(kReportWhileWaiting)) {
                        if (progress)
                            report();
                    }
                    std::optional<RowsRead> theirs = second->take();
                    second.reset();
                    secondFrom.reset();
                    if (theirs) {
                        read.ids.insert(read.ids.end(), theirs->ids.begin(), theirs->ids.end());
                        for (int c = 0; c < count; ++c) {
                            CellColumn& column = read.cells[std::size_t(c)];
                            CellColumn& more = theirs->cells[std::size_t(c)];
                            column.insert(column.end(), std::make_move_iterator(more.begin()),
                                          std::make_move_iterator(more.end()));
                        }
                        break;
                    }
                    // It gave up: this row and the rest are read here.
                }
                read.ids.push_back(id);
                for (int c = 0; c < count; ++c)
                    read.cells[std::size_t(c)].push_back(select.cell(c + 1, texts));
                if (progress && qint64(read.ids.size()) % kRowsBetweenReports == 0)
                    report();
                if (id == std::numeric_limits<qint64>::max())
                    break;
                from = id + 1;
            }
            from.reset();
        } catch (const DamagedFile&) {
            select.reset();
            ++skipped;
            // Past a damaged page the file is read again from there on,
            // no longer as it stood for a second reader: this one reads all.
            second.reset();
            secondFrom.reset();
            from = resumeAfterDamage(connection, table, *from, countKnown);
        }
    }
    // When the rows past the middle went while the file was read, the file
    // as this statement read it had none: the second reader's are not taken.
    second.reset();
    if (progress)
        progress(qint64(read.ids.size()), expected);
    const qint64 total = qint64(read.ids.size());
    rows.assign(std::move(read.ids), std::move(read.cells));
    if (skipped == 0 || countKnown)
        return skipped;
    const std::optional<qint64> counted = countedRows(connection, table);
    return counted && *counted > total ? *counted - total : -1;
}

TableRead readTable(Connection& connection, const QString& table, const ReadProgress& progress)
{
    TableRead read;
    read.table = table;
    read.columns = readColumns(connection, table);
    read.stamp = connection.stamp(table);
    read.unreadable = readRows(connection, table, read.columns, read.rows, progress);
    if (read.unreadable != 0)
        read.stamp = connection.stamp(table);
    return read;
}

std::optional<TableRead> readSmallTable(Connection& connection, const QString& table, const ReadProgress& progress)
{
    const std::optional<RowidRange> range = rowidRange(connection, table);
    if (!range || range->last - range->first >= SecondReader::kWorthFromRows)
        return std::nullopt;
    return readTable(connection, table, progress);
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
