#pragma once

#include "store/engine/Value.h"

#include <QString>

#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {
class TextPool;
}

namespace store::sqlite {

// Opens an SQLCipher file, keys it with the password and writes out the
// cipher settings, so that the file stays readable by later SQLCipher
// versions. Checks that the key fits. Registers the case-insensitive like().
// Never creates a file unless `create` is set (only the data-file builder
// does that). `readOnly` opens it for reading only: every write then fails
// as a write to a read-only file. Throws DataError with a message that names
// the file and what is wrong (DamagedFile for a damaged page): a first page
// that does not decrypt is no notebook, or a damaged one. `waitsForWriters`
// off: a read never waits for another program's write, it fails at once.
sqlite3* openKeyed(const QString& path, const QString& password, bool create = false, bool readOnly = false,
                   bool waitsForWriters = true);

// While it lives, the connection's page cache keeps few pages: for a read of
// a whole table, which meets each page once; kept, they would only crowd out
// the pages that later work reads again. Afterwards the cache may grow as
// before.
class ScanCache {
public:
    explicit ScanCache(sqlite3* db);
    ~ScanCache();
    ScanCache(const ScanCache&) = delete;
    ScanCache& operator=(const ScanCache&) = delete;

private:
    sqlite3* m_db;
    qint64 m_size = 0;
};

// A connection that found its file damaged (a page that cannot be read)
// stores nothing more: every later write fails as a write to a damaged file.
// Any statement that meets such a page stops the writes of its connection,
// and openKeyed stops them on a file whose first page counts pages it lacks.
void stopWrites(sqlite3* db);
bool writesStopped(sqlite3* db);

// Whether openKeyed found the file shorter than its first page says by at
// least a whole page: the engine reads such a file only tolerantly, and
// cannot tell how many pages it lacks.
bool pagesMissing(sqlite3* db);

// The cipher settings that openKeyed writes after the key, as PRAGMA
// statements; for an attached database when `schema` names it. A file made
// with other settings does not open.
QString cipherSettings(const QString& schema = {});

// Runs SQL that returns no rows (one or more statements without user values).
void exec(sqlite3* db, const QString& sql);

// Registers like(pattern, text[, escape]) on db, backed by LikePattern.
void registerLike(sqlite3* db);

// A prepared statement; one statement of text, with bound values.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const Value& value);  // 1-based
    bool step();                               // true while a row is there
    int changes() const;
    // The rowid of the row the last INSERT on this connection made.
    qint64 lastInsertRowid() const;
    void reset();

    int columnCount() const;
    Value column(int index) const;  // 0-based
    // The same, its text (when long) copied into the pool's blocks.
    Value cell(int index, TextPool& texts) const;
    // A cell read without a copy, for scans: as an integer, or as the bytes
    // of its text, valid until the next step.
    qint64 columnInteger(int index) const;
    std::string_view columnBytes(int index) const;
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    // The long texts bound, by parameter index - 1, kept while bound.
    std::vector<Value> m_boundTexts;
};

// A float cell as a whole number: cut toward zero and held to the range of
// 64 bits, without undefined behaviour for any value (a NaN reads as 0).
qint64 wholeNumber(double number);

// Quotes an identifier for SQL: "Left", "分组".
QString quoted(const QString& identifier);

}  // namespace store::sqlite
