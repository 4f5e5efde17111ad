#pragma once

#include <QDate>
#include <QString>

#include <atomic>

namespace store {

// The daily copies of a notebook, made at the start of the program, to go
// back to after a mistake (an entry deleted, a text overwritten).

// The folder of the copies: mjjx-backups beside the notebook.
QString backupFolderFor(const QString& dataFile);
// The copy of `day`: mjjx-YYYY-MM-DD.dat.
QString backupFileName(const QDate& day);
// How many copies are kept: the newest, by their day.
constexpr int kBackupsKept = 7;

enum class BackupOutcome {
    Made,           // the copy of the day was made
    AlreadyMade,    // there was one already: nothing was done
    Stopped,        // asked to stop before it was done: nothing is left
};

// Makes the copy of `today` unless the folder holds it already, then removes
// all but the kBackupsKept newest copies. The copy is a consistent image of
// the notebook, encrypted with the same password and settings, so that it
// opens as a notebook: it is written to a work file beside it (SQLite's
// online backup, a few pages at a time, each step a short read of its own,
// so that the program and another one go on writing the notebook meanwhile;
// a write in between starts the copy again), forced to the disk and only
// then given its name. The notebook is only read, so a notebook that can
// only be read is backed up too (where its folder lets it).
//
// `stop`, when set, is looked at between the steps. Throws DataError naming
// the folder or file when the copy cannot be made, or an old one not removed;
// the notebook is never touched, and no half copy is left behind.
BackupOutcome backUpOncePerDay(const QString& dataFile, const QString& password, const QDate& today,
                               const std::atomic<bool>* stop = nullptr);

}  // namespace store
