#pragma once

#include <QString>

#include <cerrno>

// What makes a new or renamed file survive a power cut: its content forced to
// the disk before the rename, and the folder's entries after it.
namespace store::disk {

// Forces the file's content to the disk. Throws DataError naming the file.
void flushFile(const QString& path);

// Forces the folder's entries (a file made, renamed or removed in it) to the
// disk; false when the system refused.
bool flushFolder(const QString& folder);

// Why the system refused, in the words of the interface for what a user can
// put right (no permission, a read-only file system, a full disk), otherwise
// the system's own message.
QString reason(int error = errno);

}  // namespace store::disk
