/*
 * Counts rows per table through SQLite's update hook. writes() compares the connection's total of
 * changes with the rows the hook saw since the last check; any gap adds one write to every table.
 */
#include "store/engine/WriteCounter.h"

#include <sqlite3.h>

namespace store {

void WriteCounter::attach(sqlite3* db)
{
    *this = WriteCounter();
    m_db = db;
    // The baseline, so changes made before attaching never count as unseen.
    m_checkedTotal = sqlite3_total_changes(db);
    sqlite3_update_hook(db, &WriteCounter::onWrite, this);
    sqlite3_rollback_hook(db, &WriteCounter::onRollback, this);
}

void WriteCounter::detach()
{
    if (m_db) {
        sqlite3_update_hook(m_db, nullptr, nullptr);
        sqlite3_rollback_hook(m_db, nullptr, nullptr);
    }
    m_db = nullptr;
}

void WriteCounter::onWrite(void* self, int, const char*, const char* table, long long)
{
    auto* counter = static_cast<WriteCounter*>(self);
    ++counter->m_perTable[key(QString::fromUtf8(table))];
    ++counter->m_hooked;
}

void WriteCounter::onRollback(void* self)
{
    ++static_cast<WriteCounter*>(self)->m_unseen;
}

// SQLite compares table names without regard to the case of ASCII letters.
std::string WriteCounter::key(const QString& table)
{
    std::string bytes = table.toUtf8().toStdString();
    for (char& c : bytes) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return bytes;
}

qint64 WriteCounter::writes(const QString& table)
{
    // Not attached: -1.
    if (!m_db)
        return -1;
    const qint64 total = sqlite3_total_changes(m_db);
    // Example: the total rose by 3 while the hook saw 2 rows, so this check adds 1 to m_unseen,
    // however many rows were missed.
    if (total - m_checkedTotal != m_hooked - m_checkedHooked)
        ++m_unseen;
    m_checkedTotal = total;
    m_checkedHooked = m_hooked;
    const auto it = m_perTable.find(key(table));
    return (it == m_perTable.end() ? 0 : it->second) + m_unseen;
}

}  // namespace store
