/*
 * Writes single rows of one table through the connection's handle. insert names only the changed
 * columns and reads the new row back, update sets the changed columns of one rowid, and remove
 * deletes by rowid. Column names are looked up in the column list by each change's index and
 * quoted, and values are always bound as parameters.
 */
#include "store/RowWriter.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/Sqlite.h"
#include "store/TableReader.h"

#include <QStringList>

namespace store {

using sqlite::quoted;

RowWriter::RowWriter(Connection& connection, QString table, std::vector<ColumnInfo> columns)
    : m_connection(&connection), m_table(std::move(table)), m_columns(std::move(columns))
{
}

RowWriter::StoredRow RowWriter::insert(const std::vector<ColumnChange>& changes)
{
    QString sql;
    if (changes.empty()) {
        // With no changes, DEFAULT VALUES lets the table fill in every column.
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table));
    } else {
        QStringList names, places;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            names << quoted(m_columns[std::size_t(changes[i].column)].name);
            // Parameters count from 1: changes to columns a and b give (a, b) VALUES (?1, ?2),
            // bound below in the same order.
            places << QStringLiteral("?%1").arg(i + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(m_table), names.join(QLatin1String(", ")), places.join(QLatin1String(", ")));
    }
    sqlite::Statement insert(m_connection->handle(), sql);
    for (std::size_t i = 0; i < changes.size(); ++i)
        insert.bind(int(i) + 1, changes[i].written);
    insert.step();
    // The new row's rowid becomes its id and is used for the read back.
    const qint64 id = insert.lastInsertRowid();
    // Read back, so that the view shows what the table filled in.
    return {id, readRow(*m_connection, m_table, m_columns, id)};
}

void RowWriter::update(qint64 id, const std::vector<ColumnChange>& changes)
{
    if (changes.empty())
        return;
    // Names come from the file: each goes in with one arg(), so that a "%1"
    // in a name stays as it is.
    QStringList sets;
    for (std::size_t i = 0; i < changes.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(quoted(m_columns[std::size_t(changes[i].column)].name),
                                              QString::number(i + 1));
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                            .arg(quoted(m_table), sets.join(QLatin1String(", ")), QString::number(changes.size() + 1));
    sqlite::Statement update(m_connection->handle(), sql);
    for (std::size_t i = 0; i < changes.size(); ++i)
        update.bind(int(i) + 1, changes[i].written);
    update.bind(int(changes.size()) + 1, Value(id));
    update.step();
    // No changed row means no row with that rowid is in the table any more.
    if (update.changes() == 0)
        throw DataError(QStringLiteral("这条记录已不在数据文件里（可能被另一个程序删除了），无法保存"));
}

void RowWriter::remove(qint64 id)
{
    sqlite::Statement del(m_connection->handle(),
                          QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoted(m_table)));
    del.bind(1, Value(id));
    // changes() is not checked here, so a rowid already gone is not reported.
    del.step();
}

}  // namespace store
