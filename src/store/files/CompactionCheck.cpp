/*
 * Builds a comparable fingerprint of a SQLite database and reports the first way two fingerprints
 * differ. `fingerprint` reads the schema rows of every object not named `sqlite_…` and the user
 * version, then hashes each table with `fingerprintTable`. That function walks the rows in rowid
 * order and feeds each column to a SHA-256 hash through `addColumn`; only the groups table has its
 * values hashed as well as its row ids. `difference` compares the schema, then the version, then
 * each table's row count, row ids and values, and returns a message for the first mismatch or an
 * empty string.
 */
#include "store/files/CompactionCheck.h"

#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"

#include <QCryptographicHash>

#include <sqlite3.h>

namespace store::compactioncheck {

namespace {

void addColumn(QCryptographicHash& hash, sqlite3_stmt* statement, int column)
{
    const int type = sqlite3_column_type(statement, column);
    // The storage type goes into the hash first, so integer 1, real 1.0, the text "1" and NULL
    // never hash alike.
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&type), sizeof type));
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    } else if (type == SQLITE_FLOAT) {
        const double value = sqlite3_column_double(statement, column);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    } else if (type != SQLITE_NULL) {
        // Text and blobs are both hashed as their raw bytes, with the type already recorded to
        // tell them apart.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const qint64 size = sqlite3_column_bytes(statement, column);
        // The length prefix keeps column boundaries unambiguous: "ab","c" and "a","bc" feed
        // different bytes.
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(QByteArrayView(bytes, size));
    }
}

TableFingerprint fingerprintTable(sqlite3* db, const QString& table, bool withValues)
{
    TableFingerprint result;
    result.name = table;
    QCryptographicHash rowids(QCryptographicHash::Sha256);
    QCryptographicHash values(QCryptographicHash::Sha256);
    // Column 0 is always the rowid, which is why the value loop starts at 1.
    const QString columns = withValues ? QStringLiteral("rowid, *") : QStringLiteral("rowid");
    sqlite::Statement rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, sqlite::quoted(table)));
    sqlite3_stmt* statement = rows.handle();
    while (rows.step()) {
        ++result.rows;
        addColumn(rowids, statement, 0);
        if (withValues) {
            for (int c = 1; c < rows.columnCount(); ++c)
                addColumn(values, statement, c);
        }
    }
    result.rowids = rowids.result();
    // Without values this hash has no input, so it matches between both sides and never reports a
    // difference.
    result.values = values.result();
    return result;
}

}  // namespace

Fingerprint fingerprint(sqlite3* db)
{
    Fingerprint result;
    // Ordering by type and name makes the list independent of the order the objects were created
    // in.
    sqlite::Statement schema(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                "WHERE substr(name, 1, 7) <> 'sqlite_' ORDER BY type, name"));
    QStringList tables;
    while (schema.step()) {
        QStringList entry;
        for (int c = 0; c < 4; ++c)
            entry << schema.column(c).toText();
        if (entry[0] == QLatin1String("table"))
            tables << entry[1];
        result.schema << entry;
    }
    sqlite::Statement version(db, QStringLiteral("PRAGMA user_version"));
    // With no row returned, userVersion stays 0.
    if (version.step())
        result.userVersion = version.column(0).toInteger();
    // The groups are listed in the stored order of their rows, so for them the
    // check compares every value as well as the row ids.
    for (const QString& table : tables)
        result.tables.push_back(fingerprintTable(db, table, table == store::schema::kGroupsTable));
    return result;
}

QString difference(const Fingerprint& data, const Fingerprint& copy)
{
    if (data.schema != copy.schema)
        return QStringLiteral("数据表或索引与数据文件不同");
    if (data.userVersion != copy.userVersion)
        return QStringLiteral("版本号与数据文件不同");
    // Equal schemas already imply the same tables in the same order, so indexing `copy.tables` by
    // `i` stays in range.
    for (std::size_t i = 0; i < data.tables.size(); ++i) {
        const TableFingerprint& a = data.tables[i];
        const TableFingerprint& b = copy.tables[i];
        if (a.rows != b.rows)
            return QStringLiteral("数据表“%1”有 %2 行，数据文件里有 %3 行").arg(a.name).arg(b.rows).arg(a.rows);
        if (a.rowids != b.rowids)
            return QStringLiteral("数据表“%1”的行号或行的次序与数据文件不同").arg(a.name);
        if (a.values != b.values)
            return QStringLiteral("数据表“%1”的内容或次序与数据文件不同").arg(a.name);
    }
    return {};
}

}  // namespace store::compactioncheck
