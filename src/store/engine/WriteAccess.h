#pragma once

#include <QString>

namespace store {

// Whether the data file can be written where it lies. A write needs both the
// file and its folder (the journal of every write lands beside the file).
struct WriteAccess {
    enum class Kind { Writable, FileReadOnly, FolderReadOnly };
    Kind kind = Kind::Writable;
    QString path;  // the file or the folder that cannot be written

    bool writable() const { return kind == Kind::Writable; }
};

// Asks the system, as the running user (a read-only file system counts).
// A file that does not exist is left to the open to report.
WriteAccess writeAccess(const QString& dataFile);

}  // namespace store
