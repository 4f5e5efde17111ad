#pragma once

#include <QString>

struct sqlite3;

namespace store {

// Makes sure an open data file is a notebook before anything reads it: a file
// that holds none of the notebook's four tables (an empty file, or another
// database that happens to open with the same key) is not one, and a file
// that lacks one of them is not a whole one. Throws DataError naming the file
// and what is wrong; the views would otherwise only name the first table
// they miss.
void requireNotebookTables(sqlite3* db, const QString& path);

// What the open can tell cheaply about a file cut short (by a full disk, an
// interrupted copy or a sync tool): the file is shorter than the pages its
// first page counts. Empty when it is whole, otherwise what is missing: the
// bytes when only its last page was cut into, "at least a page" otherwise.
QString missingEnd(sqlite3* db, const QString& path);

// Throws DamagedFile when the file is known to be damaged (cut short, or a
// page its connection could not read) and, with `everyPage`, when the
// engine's quick check of every page finds a fault: before a whole-file
// rewrite, which must not start from a damaged file.
void requireUndamaged(sqlite3* db, const QString& path, bool everyPage);

}  // namespace store
