#include "store/files/DataFileCreation.h"

#include "store/engine/DataError.h"
#include "store/engine/DiskWrites.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Transaction.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdlib>
#include <unistd.h>

namespace store {

namespace {

void fill(const QString& path, const QString& schemaSql, const QString& password)
{
    sqlite3* db = sqlite::openKeyed(path, password, /*create=*/true);
    try {
        Transaction transaction(db);
        sqlite::exec(db, schemaSql);
        transaction.commit();
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

}  // namespace

void createDataFile(const QString& path, const QString& schemaSql, const QString& password)
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        throw DataError(QStringLiteral("数据文件已经存在，不会覆盖：%1").arg(path));
    const QString folder = target.absolutePath();

    // A name of its own, so that two programs making the same notebook at
    // once never write into one file; mode 600, which the data file keeps.
    QByteArray partialName = QFile::encodeName(path + QStringLiteral(".new-XXXXXX"));
    const int fd = ::mkstemp(partialName.data());
    if (fd < 0)
        throw DataError(QStringLiteral("无法在文件夹 %1 中建立数据文件：%2").arg(folder, disk::reason()));
    // The engine's locks belong to the process: closing a second descriptor
    // of the file while it has the file open would drop them.
    ::close(fd);
    const QString partial = QFile::decodeName(partialName);
    try {
        fill(partial, schemaSql, password);
        disk::flushFile(partial);
        // Never over a file that appeared meanwhile.
        if (!QFile::rename(partial, path))
            throw DataError(QStringLiteral("无法写入数据文件：%1").arg(path));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // The file is whole under its name already; the flush makes the name last.
    disk::flushFolder(folder);
}

}  // namespace store
