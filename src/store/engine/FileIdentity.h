#pragma once

#include <QString>
#include <QtGlobal>

namespace store {

// A file as the system tells of it: which file it is, its length and when it
// was last written; all unset when there is none.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = -1;
    // The same file, and nothing written into it since.
    bool operator==(const FileIdentity&) const = default;
    // The same file, whatever was written into it since.
    bool sameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// The file `path` names (following symbolic links); unset when there is none.
FileIdentity fileIdentity(const QString& path);
// The file open as `fd`.
FileIdentity fileIdentity(int fd);

}  // namespace store
