#pragma once

#include <QString>

namespace store {

// Where the notebook lives: the program's own full path with its last three
// characters replaced by "dat" (mjjx.bin -> mjjx.dat). The characters are cut
// whatever they are; the working directory plays no part.
QString dataFilePath(const QString& programPath);

// The work file of a compaction: the same path ending in "da_".
QString workFilePath(const QString& programPath);

// The database password of the data file: MJJX_DATA_PASSWORD from the
// environment when set, otherwise the value the build was configured with.
// It is never logged or shown.
QString dataPassword();

// How the data file is opened: for reading and writing, or, when the file or
// its folder cannot be written, for reading only (every write then fails).
enum class Access { ReadWrite, ReadOnly };

// The connection text names the data file and its password, and the mode
// when the file is only read:
//   Provider=SQLCipher;[Mode=Read;]Data Source=<path>;Persist Security Info=False;Database Password=<password>
// The path goes in unchanged and unquoted; reading it back tolerates a ";" or
// an "=" in the path or the password.
QString connectionTextFor(const QString& dataFile, const QString& password = dataPassword(),
                          Access access = Access::ReadWrite);

struct ConnectionSettings {
    QString dataSource;
    QString password;
    Access access = Access::ReadWrite;
};
ConnectionSettings parseConnectionText(const QString& text);

}  // namespace store
