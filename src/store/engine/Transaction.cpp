/*
 * Wraps BEGIN IMMEDIATE, COMMIT and ROLLBACK on a connection; unlessOpen checks autocommit and
 * returns none inside a caller's open transaction.
 */
#include "store/engine/Transaction.h"

#include "store/engine/Connection.h"
#include "store/engine/Sqlite.h"

#include <sqlite3.h>

namespace store {

Transaction::Transaction(Connection& connection) : Transaction(connection.handle()) {}

Transaction::Transaction(sqlite3* db) : m_db(db)
{
    sqlite::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    // A failed commit may have ended the transaction already; a rollback
    // without one is harmless.
    if (m_open && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<Transaction> Transaction::unlessOpen(Connection& connection)
{
    return unlessOpen(connection.handle());
}

std::optional<Transaction> Transaction::unlessOpen(sqlite3* db)
{
    // Autocommit on means no transaction is open, so a new one begins.
    if (sqlite3_get_autocommit(db))
        return std::optional<Transaction>(std::in_place, db);
    return std::nullopt;
}

void Transaction::commit()
{
    sqlite::exec(m_db, QStringLiteral("COMMIT"));
    // Cleared only after COMMIT succeeds: if exec throws, m_open stays true and the destructor
    // rolls back.
    m_open = false;
}

}  // namespace store
