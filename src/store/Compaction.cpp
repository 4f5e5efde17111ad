#include "store/Compaction.h"

#include "store/DataError.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/Transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace store {

namespace {

// The schema name under which the work file is attached to the data file.
const QString kCopy = QStringLiteral("compacted");

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

Database openDatabase(const QString& path, const QString& password)
{
    return Database(sqlite::openKeyed(path, password), sqlite3_close);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

// Removes the work file and its journal; a missing file is no error. A journal
// left beside a new work file would be played back into it.
bool removeWorkFile(const QString& workFile)
{
    bool removed = true;
    for (const QString& path : {workFile, journalOf(workFile)}) {
        if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT)
            removed = false;
    }
    return removed;
}

// What the check compares: the schema, the user version, and per table the
// row count and the row ids in order (for the groups every value too).
struct TableFingerprint {
    QString name;
    qint64 rows = 0;
    QByteArray rowids;
    QByteArray values;
};

struct Fingerprint {
    QList<QStringList> schema;
    qint64 userVersion = 0;
    std::vector<TableFingerprint> tables;
};

void addColumn(QCryptographicHash& hash, sqlite3_stmt* statement, int column)
{
    const int type = sqlite3_column_type(statement, column);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&type), sizeof type));
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    } else if (type == SQLITE_FLOAT) {
        const double value = sqlite3_column_double(statement, column);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    } else if (type != SQLITE_NULL) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const qint64 size = sqlite3_column_bytes(statement, column);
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
    result.values = values.result();
    return result;
}

Fingerprint fingerprint(sqlite3* db)
{
    Fingerprint result;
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
    if (version.step())
        result.userVersion = version.column(0).toInteger();
    // The groups are listed in the stored order of their rows, so for them the
    // check compares every value as well as the row ids.
    for (const QString& table : tables)
        result.tables.push_back(fingerprintTable(db, table, table == store::schema::kGroupsTable));
    return result;
}

// Empty when the copy holds what the data file holds; otherwise what differs.
QString difference(const Fingerprint& data, const Fingerprint& copy)
{
    if (data.schema != copy.schema)
        return QStringLiteral("数据表或索引与数据文件不同");
    if (data.userVersion != copy.userVersion)
        return QStringLiteral("版本号与数据文件不同");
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

QString stepFailure(CompactionStep step)
{
    switch (step) {
    case CompactionStep::Compact: return QStringLiteral("无法写出压缩副本");
    case CompactionStep::Flush: return QStringLiteral("无法把压缩副本写入磁盘");
    case CompactionStep::Check: return QStringLiteral("压缩副本没有通过检查");
    case CompactionStep::Replace: return QStringLiteral("无法用压缩副本替换数据文件");
    }
    return {};
}

// Runs one step; a DataError from it (or from the probe) is told as that
// step's failure.
template <typename Body>
auto runStep(CompactionStep step, Body&& body)
{
    try {
        return body();
    } catch (const DataError& e) {
        throw DataError(stepFailure(step) + QStringLiteral("：") + e.message());
    }
}

void probeAt(const CompactionProbe& probe, CompactionStep step)
{
    if (probe)
        probe(step);
}

// Writes the compacted copy and returns the fingerprint of the data file as
// it was copied: both are read in one transaction, so they agree even when
// another program writes to the file meanwhile.
Fingerprint writeCopy(sqlite3* data, const QString& workFile, const QString& password, const CompactionProbe& probe)
{
    // The connection opens existing files only, so the work file is made here;
    // SQLite takes an empty file for an empty database.
    const int fd = ::open(nativePath(workFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DataError(QStringLiteral("%1：%2").arg(workFile, systemError()));
    ::close(fd);

    {
        sqlite::Statement attach(data, QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(kCopy));
        attach.bind(1, Value(workFile));
        attach.bind(2, Value(password));
        attach.step();
    }

    Fingerprint source;
    try {
        sqlite::exec(data, sqlite::cipherSettings(kCopy));
        Transaction transaction(data);
        source = fingerprint(data);
        sqlite::exec(data, QStringLiteral("SELECT sqlcipher_export('%1')").arg(kCopy));
        // The export leaves the user version behind.
        sqlite::exec(data, QStringLiteral("PRAGMA %1.user_version = %2").arg(kCopy).arg(source.userVersion));
        probeAt(probe, CompactionStep::Compact);
        transaction.commit();
    } catch (...) {
        sqlite3_exec(data, qPrintable(QStringLiteral("DETACH DATABASE %1").arg(kCopy)), nullptr, nullptr, nullptr);
        throw;
    }
    sqlite::exec(data, QStringLiteral("DETACH DATABASE %1").arg(kCopy));
    return source;
}

// Gives the copy the data file's permissions and forces it to the disk.
void flushCopy(const QString& workFile, mode_t mode)
{
    const int fd = ::open(nativePath(workFile).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw DataError(QStringLiteral("%1：%2").arg(workFile, systemError()));
    const bool written = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const QString why = written ? QString() : systemError();
    ::close(fd);
    if (!written)
        throw DataError(QStringLiteral("%1：%2").arg(workFile, why));
}

void checkCopy(const QString& workFile, const QString& password, const Fingerprint& source)
{
    Database copy = openDatabase(workFile, password);
    const QString differs = difference(source, fingerprint(copy.get()));
    if (!differs.isEmpty())
        throw DataError(differs);
}

void replaceDataFile(const QString& workFile, const QString& dataFile)
{
    if (std::rename(nativePath(workFile).constData(), nativePath(dataFile).constData()) != 0)
        throw DataError(QStringLiteral("%1：%2").arg(dataFile, systemError()));
    // Makes the new name durable. The data file is replaced already and either
    // file is a whole notebook, so a failure here is not reported.
    const int folder = ::open(nativePath(QFileInfo(dataFile).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace

void compactDataFile(const QString& dataFile, const QString& workFile, const QString& password,
                     const CompactionProbe& probe)
{
    const QString failed = QStringLiteral("压缩数据文件失败：");
    if (!removeWorkFile(workFile))
        throw DataError(failed + QStringLiteral("无法删除上次留下的工作文件 %1：%2").arg(workFile, systemError()));

    try {
        Fingerprint source;
        mode_t mode = 0;
        {
            Database data = openDatabase(dataFile, password);
            struct stat status {};
            if (::stat(nativePath(dataFile).constData(), &status) != 0)
                throw DataError(QStringLiteral("%1：%2").arg(dataFile, systemError()));
            mode = status.st_mode & 07777;
            source = runStep(CompactionStep::Compact, [&] { return writeCopy(data.get(), workFile, password, probe); });
        }
        runStep(CompactionStep::Flush, [&] {
            probeAt(probe, CompactionStep::Flush);
            flushCopy(workFile, mode);
        });
        runStep(CompactionStep::Check, [&] {
            probeAt(probe, CompactionStep::Check);
            checkCopy(workFile, password, source);
        });
        runStep(CompactionStep::Replace, [&] {
            probeAt(probe, CompactionStep::Replace);
            replaceDataFile(workFile, dataFile);
        });
    } catch (const DataError& e) {
        removeWorkFile(workFile);
        throw DataError(failed + e.message() + QStringLiteral("（数据文件没有改动）"));
    } catch (...) {
        removeWorkFile(workFile);
        throw;
    }
}

}  // namespace store
