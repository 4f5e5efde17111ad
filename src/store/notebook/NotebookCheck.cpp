/*
 * Checks an opened SQLite handle: its table set from sqlite_master, the file's length against
 * page_count times page_size, and, on request, the engine's quick_check. A file that is not a
 * notebook raises DataError; a damaged one raises DamagedFile, and requireUndamaged calls
 * stopWrites before throwing.
 */
#include "store/notebook/NotebookCheck.h"

#include "store/engine/DataError.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"

#include <QFileInfo>
#include <QSet>

namespace store {

void requireNotebookTables(sqlite3* db, const QString& path)
{
    QSet<QString> tables;
    sqlite::Statement names(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (names.step())
        tables.insert(names.column(0).toText());

    const QString notANotebook = QStringLiteral("无法打开数据文件 %1：它不是墨笺锦匣的数据文件（%2）");
    // Only a file with no tables and zero length gets this reason; a non-empty file without the
    // tables falls through to the "no notebook tables" reason below.
    if (tables.isEmpty() && QFileInfo(path).size() == 0)
        throw DataError(notANotebook.arg(path, QStringLiteral("文件是空的")));
    const QString expected[] = {schema::kUsersTable, schema::kSettingsTable, schema::kEntriesTable,
                                schema::kGroupsTable};
    QStringList missing;
    for (const QString& table : expected) {
        if (!tables.contains(table))
            missing << table;
    }
    // When all four tables are missing the file is not a notebook; when only some are missing, the
    // message names each of them, joined by quotes.
    if (missing.size() == qsizetype(std::size(expected)))
        throw DataError(notANotebook.arg(path, QStringLiteral("里面没有笔记本的数据表")));
    if (!missing.isEmpty()) {
        throw DataError(QStringLiteral("无法打开数据文件 %1：它不是完整的墨笺锦匣数据文件，没有数据表“%2”")
                            .arg(path, missing.join(QStringLiteral("”“"))));
    }
}

QString missingEnd(sqlite3* db, const QString& path)
{
    if (sqlite::pagesMissing(db))
        return QStringLiteral("文件的末尾缺了至少一页");
    // A file cut inside its last page: the engine counts that page whole.
    sqlite::Statement pages(db, QStringLiteral("PRAGMA page_count"));
    sqlite::Statement pageSize(db, QStringLiteral("PRAGMA page_size"));
    const qint64 expected = (pages.step() ? pages.columnInteger(0) : 0) * (pageSize.step() ? pageSize.columnInteger(0) : 0);
    const qint64 size = QFileInfo(path).size();
    if (size >= expected)
        return {};
    return QStringLiteral("文件的末尾缺了 %1 字节").arg(expected - size);
}

void requireUndamaged(sqlite3* db, const QString& path, bool everyPage)
{
    QString what = missingEnd(db, path);
    // quick_check runs only when the length is fine, every page was asked for and writes are not
    // already stopped.
    if (what.isEmpty() && everyPage && !sqlite::writesStopped(db)) {
        sqlite::Statement check(db, QStringLiteral("PRAGMA quick_check"));
        const QString result = check.step() ? check.column(0).toText() : QString();
        if (result != QLatin1String("ok"))
            what = result;
    }
    // Writes stopped earlier (a page that could not be read) throw even when nothing else was
    // found, with the unreadable-pages reason.
    if (what.isEmpty() && !sqlite::writesStopped(db))
        return;
    sqlite::stopWrites(db);
    throw DamagedFile(path, what.isEmpty() ? QStringLiteral("有的页读不出来") : what);
}

}  // namespace store
