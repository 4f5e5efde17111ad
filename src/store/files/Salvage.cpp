/*
 * Makes a repaired copy of a damaged notebook. The damaged file is opened read-only, and a new
 * data file with the delivered schema and the same password is made beside it. The readable rows
 * of the users, settings, groups and entries tables are copied into it in one transaction, keeping
 * their rowids. The copy is then checked for integrity, and it is removed when any step fails.
 * Lost-row counts are summed, and -1 (an unknown number) stays -1.
 */
#include "store/files/Salvage.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/files/DataFileCreation.h"
#include "store/engine/DiskWrites.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "store/views/TableReader.h"
#include "store/engine/Transaction.h"
#include "store/views/ViewRows.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace store {

namespace {

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

QSet<QString> columnNames(sqlite3* db, const QString& table)
{
    QSet<QString> names;
    sqlite::Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(sqlite::quoted(table)));
    while (info.step())
        names.insert(info.column(1).toText());
    return names;
}

// Copies the rows of one table that can be read; returns how many were read
// and how many could not be (-1: some).
std::pair<qint64, qint64> copyTable(Connection& source, sqlite3* copy, const QString& table)
{
    // Only columns that the copy's delivered schema also has are copied; other columns of the
    // damaged table are left out.
    std::vector<ColumnInfo> columns;
    for (const ColumnInfo& column : readColumns(source, table)) {
        if (columnNames(copy, table).contains(column.name))
            columns.push_back(column);
    }
    ViewRows rows;
    const qint64 lost = readRows(source, table, columns, rows);
    // Clears the rows the delivered content put into the new file, so the copied rows and their
    // rowids take their place.
    sqlite::exec(copy, QStringLiteral("DELETE FROM %1").arg(sqlite::quoted(table)));
    QStringList places;
    // One placeholder more than there are columns, because the rowid takes ?1: with 3 columns this
    // gives ?1 to ?4.
    for (std::size_t c = 0; c <= columns.size(); ++c)
        places << QStringLiteral("?%1").arg(c + 1);
    sqlite::Statement insert(copy, QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                       .arg(sqlite::quoted(table), selectList(columns), places.join(QLatin1Char(','))));
    for (int row = 0; row < rows.storedCount(); ++row) {
        insert.reset();
        insert.bind(1, Value(rows.id(row)));
        for (int c = 0; c < int(columns.size()); ++c)
            insert.bind(c + 2, rows.cell(row, c));
        insert.step();
    }
    return {rows.storedCount(), lost};
}

void requireIntact(sqlite3* copy, const QString& path)
{
    sqlite::Statement check(copy, QStringLiteral("PRAGMA integrity_check"));
    // An intact file answers with a first row of "ok"; a missing row gives an empty text, which
    // also fails the check.
    const QString result = check.step() ? check.column(0).toText() : QString();
    if (result != QLatin1String("ok"))
        throw DataError(QStringLiteral("修复的副本 %1 没有通过完整性检查：%2").arg(path, result));
}

qint64 addLost(qint64 sum, qint64 lost)
{
    // -1 absorbs: 0 and 2 give 2, but 2 and -1 give -1.
    return (sum < 0 || lost < 0) ? -1 : sum + lost;
}

}  // namespace

QString salvagePathFor(const QString& dataFile, const QDate& day)
{
    const QFileInfo data(dataFile);
    const QString stem = data.absolutePath() + QLatin1Char('/') + data.completeBaseName() + QStringLiteral("-修复-")
                         + day.toString(QStringLiteral("yyyyMMdd"));
    QString path = stem + QStringLiteral(".dat");
    // A link counts as taken even when it is broken, so no existing name is reused: stem.dat, then
    // stem-2.dat, stem-3.dat and so on.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QStringLiteral("-%1.dat").arg(n);
    return path;
}

SalvageResult salvageDataFile(const QString& dataFile, const QString& password, const QDate& day)
{
    NotebookConnection source;
    source.setConnectionText(connectionTextFor(dataFile, password, Access::ReadOnly));
    source.connect();

    SalvageResult result;
    result.path = salvagePathFor(dataFile, day);
    createDataFile(result.path, deliveredSchema(), password);
    try {
        // The handle lives inside the try block, so it is closed before the catch removes the
        // file.
        const Database copy(sqlite::openKeyed(result.path, password), sqlite3_close);
        {
            Transaction transaction(copy.get());
            for (const QString& table : {schema::kUsersTable, schema::kSettingsTable, schema::kGroupsTable}) {
                const auto [kept, lost] = copyTable(source, copy.get(), table);
                result.otherRowsLost = addLost(result.otherRowsLost, lost);
            }
            const auto [kept, lost] = copyTable(source, copy.get(), schema::kEntriesTable);
            result.entriesKept = kept;
            result.entriesLost = lost;
            transaction.commit();
        }
        // Runs after the commit, so the check sees the copied rows.
        requireIntact(copy.get(), result.path);
    } catch (...) {
        QFile::remove(result.path);
        throw;
    }
    // Runs only when the copy passed the check and its handle is closed.
    disk::flushFile(result.path);
    return result;
}

}  // namespace store
