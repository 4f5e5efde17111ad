#include "store/views/TableReadAhead.h"

#include "store/views/TableReader.h"

#include <memory>

namespace store {

void TableReadAhead::run(Connection& lent)
{
    m_read = readSmallTable(lent, m_table, [this](qint64 read, qint64 expected) {
        m_rowsExpected.store(expected, std::memory_order_relaxed);
        m_rowsRead.store(read, std::memory_order_relaxed);
    });
}

std::pair<qint64, qint64> TableReadAhead::progress() const
{
    return {m_rowsRead.load(std::memory_order_relaxed), m_rowsExpected.load(std::memory_order_relaxed)};
}

std::optional<TableRead> TableReadAhead::take(Connection& connection, const QString& table)
{
    const auto* ahead = dynamic_cast<const TableReadAhead*>(connection.aheadWork());
    if (!ahead || ahead->m_table != table)
        return std::nullopt;
    const std::unique_ptr<AheadWork> taken = connection.takeAheadWork();
    auto* read = static_cast<TableReadAhead*>(taken.get());
    if (!read->m_read || !connection.isConnected() || connection.tableWrites(table) != 0)
        return std::nullopt;
    // Read through the same database, which has written nothing since: its
    // data version holds; the session and the count of writes are this
    // connection's.
    TableRead rows = std::move(*read->m_read);
    rows.stamp.session = connection.session();
    rows.stamp.tableWrites = 0;
    return rows;
}

}  // namespace store
