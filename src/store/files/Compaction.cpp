#include "store/files/Compaction.h"

#include "store/files/CompactionCheck.h"
#include "store/engine/DataError.h"
#include "store/engine/DiskWrites.h"
#include "store/notebook/NotebookCheck.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Transaction.h"
#include "store/engine/UseMark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace store {

QString workFilePath(const QString& dataFile)
{
    return dataFile.left(qMax(0, dataFile.size() - 3)) + QStringLiteral("da_");
}

using compactioncheck::Fingerprint;

DataFileInUse::DataFileInUse() : DataError(QStringLiteral("另一个程序正在使用数据文件，现在不能压缩。")) {}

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

// The file a compaction rewrites and its work file beside it. Through a
// symbolic link that is the link's target: the link stays as it is, and the
// work file lies in the target's folder, so that the rename stays within one
// file system.
struct CompactedFiles {
    QString data;
    QString work;
};

CompactedFiles filesOf(const QString& dataFile, const QString& workFile)
{
    const QString target = QFileInfo(dataFile).canonicalFilePath();
    if (target.isEmpty())
        throw DataError(QStringLiteral("找不到数据文件：%1").arg(dataFile));
    const QString work = QFileInfo(target).absolutePath() + QLatin1Char('/') + QFileInfo(workFile).fileName();
    if (work == target)
        throw DataError(QStringLiteral("工作文件 %1 就是数据文件").arg(work));
    return {target, work};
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

// What a killed compaction may leave beside the data file: the work file, its
// journal, and the super-journal SQLite names "<data file>-mj" and nine more
// characters. The caller holds the data file's write lock, which has rolled
// back any journal of the data file already, so no transaction still needs
// them.
void removeLeftovers(const CompactedFiles& files)
{
    if (!removeWorkFile(files.work))
        throw DataError(QStringLiteral("无法删除上次留下的工作文件 %1：%2").arg(files.work, systemError()));
    const QFileInfo data(files.data);
    static const QRegularExpression superJournal(QStringLiteral("^-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
    const QDir folder = data.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(data.fileName()) || !superJournal.match(name.mid(data.fileName().size())).hasMatch())
            continue;
        if (::unlink(nativePath(folder.filePath(name)).constData()) != 0 && errno != ENOENT)
            throw DataError(QStringLiteral("无法删除上次留下的文件 %1：%2").arg(folder.filePath(name), systemError()));
    }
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

// Writes the compacted copy, through a connection of its own, and returns the
// fingerprint of the data file as it was copied: both are read in one
// transaction. The copy is committed here, while the caller still holds the
// data file's write lock; only the copy is written, so the commit needs no
// super-journal.
Fingerprint writeCopy(const QString& dataFile, const QString& workFile, const QString& password,
                      const CompactionProbe& probe)
{
    // The connection opens existing files only, so the work file is made here;
    // SQLite takes an empty file for an empty database.
    const int fd = ::open(nativePath(workFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DataError(QStringLiteral("%1：%2").arg(workFile, systemError()));
    ::close(fd);

    const Database data = openDatabase(dataFile, password);
    {
        sqlite::Statement attach(data.get(), QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(kCopy));
        attach.bind(1, Value(workFile));
        attach.bind(2, Value(password));
        attach.step();
    }
    sqlite::exec(data.get(), sqlite::cipherSettings(kCopy));
    // Deferred: the caller's connection holds the write lock of the data
    // file, which this one only reads. Closing the connection on a failure
    // rolls the copy back.
    sqlite::exec(data.get(), QStringLiteral("BEGIN"));
    Fingerprint source = compactioncheck::fingerprint(data.get());
    sqlite::exec(data.get(), QStringLiteral("SELECT sqlcipher_export('%1')").arg(kCopy));
    // The export leaves the user version behind.
    sqlite::exec(data.get(), QStringLiteral("PRAGMA %1.user_version = %2").arg(kCopy).arg(source.userVersion));
    probeAt(probe, CompactionStep::Compact);
    sqlite::exec(data.get(), QStringLiteral("COMMIT"));
    sqlite::exec(data.get(), QStringLiteral("DETACH DATABASE %1").arg(kCopy));
    return source;
}

// Gives the copy the data file's owner (where the system lets this user) and
// permissions, and forces it to the disk.
void flushCopy(const QString& workFile, const struct stat& data)
{
    const int fd = ::open(nativePath(workFile).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw DataError(QStringLiteral("%1：%2").arg(workFile, systemError()));
    // Before the mode: a change of owner may clear its set-id bits.
    [[maybe_unused]] const int ownerKept = ::fchown(fd, data.st_uid, data.st_gid);
    const bool written = ::fchmod(fd, data.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    const QString why = written ? QString() : systemError();
    ::close(fd);
    if (!written)
        throw DataError(QStringLiteral("%1：%2").arg(workFile, why));
}

void checkCopy(const QString& workFile, const QString& password, const Fingerprint& source)
{
    const Database copy = openDatabase(workFile, password);
    const QString differs = compactioncheck::difference(source, compactioncheck::fingerprint(copy.get()));
    if (!differs.isEmpty())
        throw DataError(differs);
}

void replaceDataFile(const QString& workFile, const QString& dataFile)
{
    if (std::rename(nativePath(workFile).constData(), nativePath(dataFile).constData()) != 0)
        throw DataError(QStringLiteral("%1：%2").arg(dataFile, systemError()));
    // Makes the new name durable. The data file is replaced already and either
    // file is a whole notebook, so a failure here is not reported.
    disk::flushFolder(QFileInfo(dataFile).absolutePath());
}

// The compaction proper, while this program has the data file to itself.
void compactAlone(const CompactedFiles& files, const QString& password, const CompactionProbe& probe)
{
    // The data file's write lock, from before the copy until after the
    // rename: a program that does not take the mark (another tool) cannot
    // store anything between the two. Its write waits, and after the rename
    // fails, as its file is no longer the data file; it is never lost in the
    // old file. Taking the lock also rolls back a journal a crash left.
    const Database data = openDatabase(files.data, password);
    // A damaged file is never replaced. A damaged page of a table fails the
    // copy; one of an index does not harm it (the copy builds its indexes
    // anew), so the pages need not all be read twice.
    requireUndamaged(data.get(), files.data, /*everyPage=*/false);
    const Transaction writeLock(data.get());
    removeLeftovers(files);
    struct stat status {};
    if (::stat(nativePath(files.data).constData(), &status) != 0)
        throw DataError(QStringLiteral("%1：%2").arg(files.data, systemError()));

    const Fingerprint source = runStep(CompactionStep::Compact,
                                       [&] { return writeCopy(files.data, files.work, password, probe); });
    runStep(CompactionStep::Flush, [&] {
        probeAt(probe, CompactionStep::Flush);
        flushCopy(files.work, status);
    });
    runStep(CompactionStep::Check, [&] {
        probeAt(probe, CompactionStep::Check);
        checkCopy(files.work, password, source);
    });
    runStep(CompactionStep::Replace, [&] {
        probeAt(probe, CompactionStep::Replace);
        replaceDataFile(files.work, files.data);
    });
    // The write lock is rolled back (nothing was written through it) and the
    // connection closed before the caller gives up the mark.
}

}  // namespace

void compactDataFile(const QString& dataFile, const QString& workFile, const QString& password,
                     const CompactionProbe& probe)
{
    try {
        const CompactedFiles files = filesOf(dataFile, workFile);
        const std::optional<UseMark> alone = UseMark::exclusive(files.data);
        if (!alone)
            throw DataFileInUse();
        // The work file is removed while the mark is still held: without it,
        // the work file could be another program's, of a compaction of its own.
        try {
            compactAlone(files, password, probe);
        } catch (...) {
            removeWorkFile(files.work);
            throw;
        }
    } catch (const DataFileInUse&) {
        throw;
    } catch (const DataError& e) {
        throw DataError(QStringLiteral("压缩数据文件失败：") + e.message() + QStringLiteral("（数据文件没有改动）"));
    }
}

}  // namespace store
