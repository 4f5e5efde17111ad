#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <random>
#include <vector>

// What the disk holds of the files it is told about, as against what the
// programs see in the operating system's cache. A write or a truncation
// reaches the disk only with the next sync of its file; a file's creation or
// deletion only with the next flush of its folder. Until then the change is
// kept aside here. powerCut() decides what of the cache made it to the disk
// and writes exactly that to the real files.
//
// Each change is told before it reaches the real file (watch()), so that a
// file seen for the first time is read as it was: whatever is in a file when
// the disk first hears of it counts as being on the disk.
class SimulatedDisk {
public:
    // What the cut does to the changes that were not flushed yet.
    enum class Loss {
        Everything,  // every unsynced write and every folder change is gone
        Nothing,     // all of it reached the disk after all
        Torn,        // every unsynced write reached the disk in part only
        Random,      // each write lost, kept or torn; each path in any state since its folder was flushed
    };

    struct CutReport {
        int keptWrites = 0;
        int lostWrites = 0;
        int tornWrites = 0;
        int filesBroughtBack = 0;  // deleted, but the deletion had not reached the disk
        int creationsUndone = 0;   // created, but the creation had not reached the disk
        QStringList damagedFiles;  // files that lost or tore a write
        QStringList problems;      // a real file that could not be written
    };

    void watch(const QString& path);
    // A file that was not there before; a new journal flushes its folder on
    // its first sync, as SQLite's unix VFS does.
    void created(const QString& path, bool flushesFolderOnFirstSync);
    void wrote(const QString& path, qint64 offset, const QByteArray& bytes);
    void truncated(const QString& path, qint64 size);
    void synced(const QString& path);
    void removed(const QString& path, bool folderFlushed);

    // Writes what the disk holds after the cut to the real files and forgets
    // everything: afterwards the real files are what is on the disk.
    CutReport powerCut(Loss loss, std::mt19937_64& rng);

private:
    struct Change {
        qint64 offset = 0;
        QByteArray bytes;
        qint64 truncateTo = -1;  // a truncation instead of a write
    };
    struct File {
        QByteArray flushed;           // the content on the disk
        std::vector<Change> pending;  // in the order they were made
        bool flushesFolderOnFirstSync = false;
    };
    // The files a path named since its folder was last flushed, oldest first;
    // null where there was no file. The first is what the folder on the disk
    // holds, the last what the programs see.
    using History = std::vector<std::shared_ptr<File>>;

    History& historyOf(const QString& path);
    File* current(const QString& path);
    void flushFolder(const QString& folder);
    QByteArray contentAfterCut(const File& file, Loss loss, std::mt19937_64& rng, CutReport& report) const;

    std::map<QString, History> m_paths;
};
