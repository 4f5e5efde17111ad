#pragma once

#include "store/files/FileWork.h"

#include <QString>
#include <QStringList>

namespace store {

class Connection;

struct ImportSummary {
    qint64 entries = 0;     // entries added
    qint64 firstRowId = 0;  // the row id of the first of them
    bool stopped = false;   // the progress asked to stop: nothing was added
};

// Adds one entry to the group `groupId` for each file of `paths`, in their
// order: titled by the file's name (titleOfFile), its text the file's
// (readTextFile). All or nothing: every file is read and checked first; one
// that cannot be read, is too large or is no text refuses the whole import
// with a DataError that names it. Then all entries are written in one
// transaction, reading each file again; a file that fails now rolls back
// every entry, and a full disk or a read-only notebook does the same.
ImportSummary importTextFiles(Connection& connection, qint64 groupId, const QStringList& paths,
                              const FileWorkProgress& progress = {});

}  // namespace store
