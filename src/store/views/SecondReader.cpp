#include "store/views/SecondReader.h"

#include "store/engine/Sqlite.h"
#include "store/views/TableReader.h"
#include "store/engine/TextPool.h"

#include <sqlite3.h>

#include <memory>

namespace store {

namespace {

std::optional<RowsRead> readFrom(const ConnectionSettings& file, const QString& table,
                                 const std::vector<ColumnInfo>& columns, qint64 from, const std::atomic<bool>& stop,
                                 std::atomic<qint64>& rowsRead) noexcept
{
    try {
        // Read only, and never waiting: the caller holds the file meanwhile,
        // and a writer waiting for the caller would wait for this reader too.
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(
            sqlite::openKeyed(file.dataSource, file.password, false, true, false), sqlite3_close);
        const sqlite::ScanCache scanning(db.get());
        sqlite::Statement select(db.get(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid")
                                               .arg(selectList(columns), sqlite::quoted(table)));
        select.bind(1, Value(from));
        const int count = int(columns.size());
        RowsRead read{{}, CellColumns(std::size_t(count))};
        TextPool texts;
        while (select.step()) {
            if (stop.load(std::memory_order_relaxed))
                return std::nullopt;
            read.ids.push_back(select.columnInteger(0));
            for (int c = 0; c < count; ++c)
                read.cells[std::size_t(c)].push_back(select.cell(c + 1, texts));
            rowsRead.fetch_add(1, std::memory_order_relaxed);
        }
        return read;
    } catch (...) {
        // Whatever stopped it (a writer waiting, a damaged page, no memory),
        // the caller reads these rows itself and meets it there.
        return std::nullopt;
    }
}

}  // namespace

SecondReader::SecondReader(const ConnectionSettings& file, const QString& table,
                           const std::vector<ColumnInfo>& columns, qint64 from)
    : m_rows(std::async(std::launch::async, readFrom, file, table, columns, from, std::cref(m_stop),
                        std::ref(m_rowsRead)))
{
}

SecondReader::~SecondReader()
{
    m_stop = true;
    if (m_rows.valid())
        m_rows.wait();
}

bool SecondReader::done(std::chrono::milliseconds wait) const
{
    return !m_rows.valid() || m_rows.wait_for(wait) == std::future_status::ready;
}

std::optional<RowsRead> SecondReader::take()
{
    return m_rows.valid() ? m_rows.get() : std::nullopt;
}

}  // namespace store
