#include "store/files/DailyBackup.h"

#include "store/engine/DataError.h"
#include "store/engine/DiskWrites.h"
#include "store/engine/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace store {

namespace {

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// Pages copied in one step at first (4 KiB each): the notebook's read lock is
// held for about a millisecond at a time. A write between two steps starts
// the copy again; each time it does, the steps grow fourfold, so that a
// notebook written to all the time is still copied, at the latest in one step.
constexpr int kFirstPagesPerStep = 64;
// Between two steps the lock is free for a writer.
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(1);
constexpr auto kPauseWhileBusy = std::chrono::milliseconds(20);

const QString kBackupPattern = QStringLiteral("^mjjx-\\d{4}-\\d{2}-\\d{2}\\.dat$");

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool stopAsked(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

void makeFolder(const QString& folder)
{
    if (::mkdir(nativePath(folder).constData(), 0700) != 0 && errno != EEXIST)
        throw DataError(QStringLiteral("无法建立备份文件夹 %1：%2").arg(folder, disk::reason()));
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("无法建立备份文件夹 %1：已有同名的文件").arg(folder));
}

// Copies the notebook page by page into `copyFile`, an empty file; false when
// stopped.
bool copyPages(const QString& dataFile, const QString& copyFile, const QString& password,
               const std::atomic<bool>* stop)
{
    const Database source(sqlite::openKeyed(dataFile, password, false, true), sqlite3_close);
    const Database copy(sqlite::openKeyed(copyFile, password), sqlite3_close);
    // The copy is only ever read again as a whole: its own writes need not wait for the disk.
    sqlite::exec(copy.get(), QStringLiteral("PRAGMA synchronous = OFF"));
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (!backup)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(copy.get())));
    int rc = SQLITE_OK;
    int pagesPerStep = kFirstPagesPerStep;
    int remaining = -1;
    while (!stopAsked(stop)) {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (rc == SQLITE_DONE)
            break;
        if (remaining >= 0 && sqlite3_backup_remaining(backup) > remaining - pagesPerStep && rc == SQLITE_OK)
            pagesPerStep = pagesPerStep > (1 << 20) ? -1 : pagesPerStep * 4;
        remaining = sqlite3_backup_remaining(backup);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            std::this_thread::sleep_for(kPauseWhileBusy);
        else if (rc == SQLITE_OK)
            std::this_thread::sleep_for(kPauseBetweenSteps);
        else
            break;
    }
    const bool done = rc == SQLITE_DONE;
    const int finished = sqlite3_backup_finish(backup);
    if (finished != SQLITE_OK || (rc != SQLITE_DONE && rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED))
        throw DataError(QString::fromUtf8(sqlite3_errmsg(copy.get())));
    return done;
}

// The work file of a program killed while it copied: a day old, it is no
// other program's copy still under way.
void removeAbandonedWork(const QString& folder)
{
    static const QRegularExpression workName(QStringLiteral("^mjjx-\\d{4}-\\d{2}-\\d{2}\\.dat\\.part-\\d+(-journal)?$"));
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& work : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (workName.match(work.fileName()).hasMatch() && work.lastModified() < dayAgo)
            ::unlink(nativePath(work.filePath()).constData());
    }
}

void removeOldCopies(const QString& folder)
{
    removeAbandonedWork(folder);
    static const QRegularExpression backupName(kBackupPattern);
    QStringList copies = QDir(folder).entryList(QDir::Files, QDir::Name).filter(backupName);
    // The names sort by their day.
    std::sort(copies.begin(), copies.end(), std::greater<>());
    for (qsizetype i = kBackupsKept; i < copies.size(); ++i) {
        const QString path = folder + QLatin1Char('/') + copies[i];
        if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT)
            throw DataError(QStringLiteral("无法删除旧的备份 %1：%2").arg(path, disk::reason()));
    }
}

}  // namespace

QString backupFolderFor(const QString& dataFile)
{
    return QFileInfo(dataFile).absolutePath() + QStringLiteral("/mjjx-backups");
}

QString backupFileName(const QDate& day)
{
    return QStringLiteral("mjjx-%1.dat").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

BackupOutcome backUpOncePerDay(const QString& dataFile, const QString& password, const QDate& today,
                               const std::atomic<bool>* stop)
{
    const QString folder = backupFolderFor(dataFile);
    const QString target = folder + QLatin1Char('/') + backupFileName(today);
    if (QFileInfo::exists(target))
        return BackupOutcome::AlreadyMade;
    makeFolder(folder);

    // A work file of this program's own: a second program backing up at the
    // same moment writes its own, and either one ends as the day's copy.
    const QString work = target + QStringLiteral(".part-%1").arg(::getpid());
    const auto removeWork = [&] {
        ::unlink(nativePath(work).constData());
        ::unlink(nativePath(work + QStringLiteral("-journal")).constData());
    };
    removeWork();
    const int fd = ::open(nativePath(work).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DataError(QStringLiteral("无法在 %1 里写备份：%2").arg(folder, disk::reason()));
    ::close(fd);
    try {
        if (!copyPages(dataFile, work, password, stop)) {
            removeWork();
            return BackupOutcome::Stopped;
        }
        disk::flushFile(work);
        if (std::rename(nativePath(work).constData(), nativePath(target).constData()) != 0)
            throw DataError(disk::reason());
    } catch (const DataError& e) {
        removeWork();
        throw DataError(QStringLiteral("无法写备份 %1：%2").arg(target, e.message()));
    }
    disk::flushFolder(folder);
    removeOldCopies(folder);
    return BackupOutcome::Made;
}

}  // namespace store
