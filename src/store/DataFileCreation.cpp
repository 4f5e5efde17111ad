/*
 * Creates a keyed data file under a ".new" name, runs the schema script in one transaction, and
 * renames the file into place. On any failure the partial file is closed and removed, and the
 * error goes on.
 */
#include "store/DataFileCreation.h"

#include "store/DataError.h"
#include "store/Sqlite.h"
#include "store/Transaction.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace store {

void createDataFile(const QString& path, const QString& schemaSql, const QString& password)
{
    if (QFileInfo::exists(path))
        throw DataError(QStringLiteral("数据文件已经存在，不会覆盖：%1").arg(path));
    const QString partial = path + QStringLiteral(".new");
    // A ".new" file already there is removed, so the open starts from an empty file.
    QFile::remove(partial);
    sqlite3* db = sqlite::openKeyed(partial, password, /*create=*/true);
    try {
        Transaction transaction(db);
        sqlite::exec(db, schemaSql);
        transaction.commit();
    } catch (...) {
        // The handle is closed before the file is removed, then the same exception is rethrown.
        sqlite3_close(db);
        QFile::remove(partial);
        throw;
    }
    sqlite3_close(db);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw DataError(QStringLiteral("无法写入数据文件：%1").arg(path));
    }
}

}  // namespace store
