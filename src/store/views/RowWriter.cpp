/*
 * Builds and runs the SQL that stores a view's changes: insert binds the changed columns and reads
 * the new row back, update and remove first read the row and compare it with what the view read,
 * and overwrite writes without looking. Update and remove read and write inside one transaction,
 * opened here unless the connection already has one. All of them share write, updateStatement and
 * storedAsWritten, and all build column names from m_columns by each change's column index.
 */
#include "store/views/RowWriter.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/engine/Sqlite.h"
#include "store/views/TableReader.h"
#include "store/engine/Transaction.h"

#include <QStringList>

#include <optional>

namespace store {

using sqlite::quoted;

RowWriter::RowWriter(Connection& connection, QString table, std::vector<ColumnInfo> columns)
    : m_connection(&connection), m_table(std::move(table)), m_columns(std::move(columns))
{
}

RowWriter::StoredRow RowWriter::insert(const std::vector<ColumnChange>& changes)
{
    QString sql;
    // With no columns set, the table fills every column with its defaults.
    if (changes.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table));
    } else {
        QStringList names, places;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            names << quoted(m_columns[std::size_t(changes[i].column)].name);
            // Placeholders are numbered in the order of `changes`, so the binding loop below can
            // use the same i + 1.
            places << QStringLiteral("?%1").arg(i + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(m_table), names.join(QLatin1String(", ")), places.join(QLatin1String(", ")));
    }
    sqlite::Statement insert(m_connection->handle(), sql);
    for (std::size_t i = 0; i < changes.size(); ++i)
        insert.bind(int(i) + 1, changes[i].written);
    insert.step();
    // If the new row cannot be read back, the view gets a row of empty values, one per column.
    const qint64 id = insert.lastInsertRowid();
    // Read back, so that the view shows what the table filled in.
    return {id, readRow(*m_connection, m_table, m_columns, id).value_or(std::vector<Value>(m_columns.size()))};
}

namespace {

[[noreturn]] void rowGone()
{
    throw DataError(QStringLiteral("这条记录已不在数据文件里（可能被另一个程序删除了），无法保存"));
}

}  // namespace

RowChangedError::RowChangedError(const QString& message, std::vector<Value> row)
    : DataError(message), m_row(std::move(row))
{
}

// For changes to columns "a" then "b" of table t, this gives UPDATE "t" SET "a" = ?1, "b" = ?2
// WHERE rowid = ?3, with the rowid bound last.
QString RowWriter::updateStatement(const std::vector<ColumnChange>& changes) const
{
    // Names come from the file: each goes in with one arg(), so that a "%1"
    // in a name stays as it is.
    QStringList sets;
    for (std::size_t i = 0; i < changes.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(quoted(m_columns[std::size_t(changes[i].column)].name),
                                              QString::number(i + 1));
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
        .arg(quoted(m_table), sets.join(QLatin1String(", ")), QString::number(changes.size() + 1));
}

// A value that is neither null nor an integer is expected back as text, so a text '42' that an
// INTEGER column stores as an integer gives a mismatch.
bool RowWriter::storedAsWritten(qint64 id, const std::vector<ColumnChange>& changes) const
{
    // typeof() tells the kind of a stored value without reading a long text.
    QStringList kinds;
    for (const ColumnChange& change : changes)
        kinds << QStringLiteral("typeof(%1)").arg(quoted(m_columns[std::size_t(change.column)].name));
    sqlite::Statement select(m_connection->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                         .arg(kinds.join(QLatin1String(", ")), quoted(m_table)));
    select.bind(1, Value(id));
    // A missing row returns false; update then reads again and reports the row gone.
    if (!select.step())
        return false;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Value& written = changes[i].written;
        const QString kind = select.column(int(i)).toText();
        const QString expected = written.isNull()      ? QStringLiteral("null")
                                 : written.isInteger() ? QStringLiteral("integer")
                                                       : QStringLiteral("text");
        if (kind != expected)
            return false;
    }
    return true;
}

void RowWriter::write(qint64 id, const std::vector<ColumnChange>& changes)
{
    sqlite::Statement update(m_connection->handle(), updateStatement(changes));
    for (std::size_t i = 0; i < changes.size(); ++i)
        update.bind(int(i) + 1, changes[i].written);
    update.bind(int(changes.size()) + 1, Value(id));
    update.step();
    // No row changed means no row with this rowid is left.
    if (update.changes() == 0)
        rowGone();
}

// Only the changed columns are compared with what the view read; other columns may differ and come
// back as the file holds them.
std::vector<Value> RowWriter::update(qint64 id, const std::vector<ColumnChange>& changes)
{
    sqlite3* db = m_connection->handle();
    // When a transaction is open already, this one joins it, and committing is left to whoever
    // opened it.
    std::optional<Transaction> transaction = Transaction::unlessOpen(db);
    std::optional<std::vector<Value>> now = readRow(*m_connection, m_table, m_columns, id);
    if (!now)
        rowGone();
    for (const ColumnChange& change : changes) {
        if (!((*now)[std::size_t(change.column)] == change.read))
            throw RowChangedError(QStringLiteral("另一个程序已经修改了这条记录，您的修改没有保存。"
                                                 "再保存一次将覆盖另一个程序的修改"),
                                  std::move(*now));
    }
    // With no changes nothing is written and the row as read now is returned.
    if (!changes.empty()) {
        write(id, changes);
        // In this transaction no one else wrote the row: it holds what was
        // read and what was written, unless a column's type changed a
        // written value. Only then is the row read again, so that a long
        // text is not read back only to be found the same.
        if (storedAsWritten(id, changes)) {
            for (const ColumnChange& change : changes)
                (*now)[std::size_t(change.column)] = change.written;
        } else {
            now = readRow(*m_connection, m_table, m_columns, id);
            if (!now)
                rowGone();
        }
    }
    if (transaction)
        transaction->commit();
    return std::move(*now);
}

// No reading and no comparison; a missing row still throws through write.
void RowWriter::overwrite(qint64 id, const std::vector<ColumnChange>& changes)
{
    if (!changes.empty())
        write(id, changes);
}

// Unlike update, every column must still match `read`, compared value by value.
void RowWriter::remove(qint64 id, const std::vector<Value>& read)
{
    sqlite3* db = m_connection->handle();
    std::optional<Transaction> transaction = Transaction::unlessOpen(db);
    std::optional<std::vector<Value>> now = readRow(*m_connection, m_table, m_columns, id);
    // A row that is already gone counts as deleted, so nothing is thrown.
    if (!now)
        return;
    if (*now != read)
        throw RowChangedError(QStringLiteral("另一个程序已经修改了这条记录，没有删除。"
                                             "再删除一次将连同它的修改一起删除"),
                              std::move(*now));
    sqlite::Statement del(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoted(m_table)));
    del.bind(1, Value(id));
    del.step();
    if (transaction)
        transaction->commit();
}

}  // namespace store
