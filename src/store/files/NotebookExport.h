#pragma once

#include "store/files/FileWork.h"

#include <QString>

namespace store {

class Connection;

// The ending of every file an export writes.
inline const QString kExportedFileEnding = QStringLiteral(".txt");
// The folder of the entries that belong to no group the notebook holds.
inline const QString kUngroupedFolder = QStringLiteral("未分组");

struct ExportSummary {
    qint64 entries = 0;    // files written
    bool stopped = false;  // the progress asked to stop; what was written stays
};

// Writes the notebook into the existing folder `folder` as plain files: a
// folder per group in the groups' order (named by filenames::safeStem), none
// for the group that lists every entry, and in it one file per entry, named
// by its title and ending in .txt, that holds the entry's text exactly as
// the notebook stores it (UTF-8). Entries of no group the notebook holds go
// into a folder of their own (kUngroupedFolder). Names already taken, in the
// folder or by the export itself, take the next free number: nothing that is
// there is ever overwritten, and no file is written twice.
//
// A text that starts with a byte order mark is written with one more, so
// that reading the file back (readTextFile) gives the text as it was.
//
// The entries are read a slice at a time, each slice in a read of its own,
// so that another program's writes never wait for the whole export; the
// files are written on a thread of their own meanwhile. The progress is told
// the files written, and is asked on the caller's thread. Throws DataError
// naming the file or folder that could not be written; a file not written
// whole is removed, what was written until then stays.
ExportSummary exportNotebook(Connection& connection, const QString& folder, const FileWorkProgress& progress = {});

}  // namespace store
