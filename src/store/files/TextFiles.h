#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace store {

// The largest file read as the text of one entry.
constexpr qint64 kLargestTextFile = 64LL * 1024 * 1024;

// The text `bytes` hold, as a note program reads a plain file: UTF-8 after a
// byte order mark; UTF-16 after its byte order mark (either byte order);
// otherwise UTF-8 when the bytes are valid UTF-8, else GB18030 when they are
// valid GB18030. None when they are neither, or hold a NUL character: then
// they are no text.
std::optional<QString> decodeText(const QByteArray& bytes);

// The text of the file at `path` (decodeText). Throws DataError naming the
// file when it cannot be read, is larger than kLargestTextFile or is no text.
QString readTextFile(const QString& path);

// The title of an entry made from the file at `path`: its name without the
// last ending ("周报.txt" and "周报.md" give "周报", "a.b.txt" gives "a.b").
QString titleOfFile(const QString& path);

}  // namespace store
