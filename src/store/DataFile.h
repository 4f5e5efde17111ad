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

// The connection text names the data file and its password:
//   Provider=SQLCipher;Data Source=<path>;Persist Security Info=False;Database Password=<password>
// The path goes in unchanged and unquoted; reading it back tolerates a ";" or
// an "=" in the path or the password.
QString connectionTextFor(const QString& dataFile, const QString& password = dataPassword());

struct ConnectionSettings {
    QString dataSource;
    QString password;
};
ConnectionSettings parseConnectionText(const QString& text);

}  // namespace store
