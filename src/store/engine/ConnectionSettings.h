#pragma once

#include <QString>

namespace store {

// How a database file is opened: for reading and writing, or for reading
// only (every write then fails).
enum class Access { ReadWrite, ReadOnly };

// What a connection text says: the file, its password and the access.
struct ConnectionSettings {
    QString dataSource;
    QString password;
    Access access = Access::ReadWrite;
};

// The connection text names the file and its password, and the mode when the
// file is only read:
//   Provider=SQLCipher;[Mode=Read;]Data Source=<path>;Persist Security Info=False;Database Password=<password>
// The path goes in unchanged and unquoted; reading it back tolerates a ";" or
// an "=" in the path or the password.
QString connectionText(const ConnectionSettings& settings);
ConnectionSettings parseConnectionText(const QString& text);

}  // namespace store
