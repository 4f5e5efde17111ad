#include "store/engine/Sqlite.h"

#include "store/engine/DataError.h"
#include "store/text/LikePattern.h"
#include "store/engine/TextPool.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <limits>
#include <memory>

namespace store::sqlite {

namespace {

// The format of the data file, written after the key on every open: the
// settings the file has always been made with (SQLCipher 3's, with 4096-byte
// pages, which scan twice as fast as 1024). SQLCipher 4 has other defaults,
// so each is named: a file made with other settings does not open.
constexpr int kCipherPageSize = 4096;
constexpr int kKdfIterations = 64000;
constexpr const char* kHmacAlgorithm = "HMAC_SHA1";
constexpr const char* kKdfAlgorithm = "PBKDF2_HMAC_SHA1";

// A short lock held by another process on the same file is waited for.
constexpr int kBusyTimeoutMs = 5000;

// Pages read stay decrypted in memory up to this many KiB: enough for the
// entries of a large group, so that the search marks renewed after each save
// read the group's pages from memory, not from the file again.
constexpr int kPageCacheKiB = 32 * 1024;
// What a whole-table read keeps: the pages of the table's tree above its rows.
constexpr int kScanCacheKiB = 1024;

// Marks a connection whose file counts, in its first page, more pages than it
// has: the engine then reads it only tolerantly, counting the pages there are.
constexpr const char* kCutShort = "cut-short";

QString engineMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The file a connection has open, for the messages about it.
QString fileOf(sqlite3* db)
{
    const char* name = sqlite3_db_filename(db, "main");
    return name ? QString::fromUtf8(name) : QString();
}

bool isDamage(int code)
{
    return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB;
}

// What a failed write or read means to the user, for the errors a user can
// meet, naming the file; the engine's own message follows in brackets.
QString meaning(sqlite3* db, int code)
{
    const QString file = fileOf(db);
    switch (code) {
    case SQLITE_READONLY_DBMOVED:
        // The connection still holds the old file: a sync tool or a restore
        // put another one in its place, or it was deleted.
        return QFileInfo::exists(file) ? QStringLiteral("数据文件 %1 已被另一个程序替换").arg(file)
                                       : QStringLiteral("数据文件 %1 已被删除").arg(file);
    default: break;
    }
    switch (code & 0xFF) {
    case SQLITE_FULL: return QStringLiteral("磁盘已满，数据文件 %1 写不进去").arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("另一个程序正占用数据文件 %1，请稍后再试").arg(file);
    case SQLITE_READONLY:
        if (writesStopped(db))
            return QStringLiteral("数据文件 %1 已损坏，只能查看，不能保存").arg(file);
        return QStringLiteral("数据文件 %1 是只读的").arg(file);
    case SQLITE_CANTOPEN:
        // The journal of a write lands beside the file.
        if (!QFileInfo::exists(file))
            return QStringLiteral("数据文件 %1 已被删除").arg(file);
        if (!QFileInfo(QFileInfo(file).absolutePath()).isWritable())
            return QStringLiteral("数据文件所在的文件夹 %1 不能写入").arg(QFileInfo(file).absolutePath());
        return QStringLiteral("无法打开数据文件 %1").arg(file);
    case SQLITE_IOERR: return QStringLiteral("读写数据文件 %1 时出错").arg(file);
    default: return QStringLiteral("数据文件 %1 出错").arg(file);
    }
}

[[noreturn]] void fail(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    const QString engine = engineMessage(db);
    if (isDamage(code)) {
        stopWrites(db);
        throw DamagedFile(fileOf(db), engine);
    }
    const QString message = QStringLiteral("%1（%2）").arg(meaning(db, code), engine);
    switch (code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN: throw FileNotWritable(message);
    default: throw DataError(message);
    }
}

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(db);
}

struct CompiledLike {
    LikePattern pattern;
    QChar escape;
};

// An argument's text by its byte length: a NUL inside it is a character
// like any other, never its end.
QString textOf(sqlite3_value* value)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(value));
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    std::optional<QChar> escape;
    if (argc == 3) {
        const QString e = textOf(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const std::string_view haystack(text, std::size_t(sqlite3_value_bytes(argv[1])));

    // The pattern is compiled once per statement, not once per row.
    if (auto* cached = static_cast<CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
        cached && cached->escape == escape.value_or(QChar())) {
        sqlite3_result_int(ctx, cached->pattern.matches(haystack) ? 1 : 0);
        return;
    }
    const QString source = textOf(argv[0]);
    auto compiled =
        std::make_unique<CompiledLike>(CompiledLike{LikePattern::fromSql(source, escape), escape.value_or(QChar())});
    sqlite3_result_int(ctx, compiled->pattern.matches(haystack) ? 1 : 0);
    sqlite3_set_auxdata(ctx, 0, compiled.release(), [](void* p) { delete static_cast<CompiledLike*>(p); });
}

}  // namespace

qint64 wholeNumber(double number)
{
    // A float another tool stored: cut toward zero, and held to what 64 bits
    // can take (a NaN reads as 0).
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!(number == number))
        return 0;
    if (number >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (number < -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

QString cipherSettings(const QString& schema)
{
    const QString prefix = schema.isEmpty() ? QString() : quoted(schema) + QLatin1Char('.');
    return QStringLiteral("PRAGMA %1cipher_page_size = %2;PRAGMA %1kdf_iter = %3;"
                          "PRAGMA %1cipher_hmac_algorithm = %4;PRAGMA %1cipher_kdf_algorithm = %5;")
        .arg(prefix)
        .arg(kCipherPageSize)
        .arg(kKdfIterations)
        .arg(QLatin1String(kHmacAlgorithm), QLatin1String(kKdfAlgorithm));
}

void registerLike(sqlite3* db)
{
    for (int args : {2, 3}) {
        check(db, sqlite3_create_function_v2(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                             likeFunction, nullptr, nullptr, nullptr));
    }
}

sqlite3* openKeyed(const QString& path, const QString& password, bool create, bool readOnly, bool waitsForWriters)
{
    const QFileInfo info(path);
    if (!create && !info.exists())
        throw DataError(QStringLiteral("找不到数据文件：%1").arg(path));
    if (info.isDir())
        throw DataError(QStringLiteral("数据文件是一个文件夹：%1").arg(path));

    sqlite3* db = nullptr;
    const int access = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int flags = access | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString why = db ? engineMessage(db) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DataError(QStringLiteral("无法打开数据文件 %1：%2").arg(path, why));
    }
    auto closeOnError = std::unique_ptr<sqlite3, int (*)(sqlite3*)>(db, sqlite3_close);

    const QByteArray key = password.toUtf8();
    check(db, sqlite3_key(db, key.constData(), int(key.size())));
    check(db, sqlite3_exec(db, cipherSettings().toUtf8().constData(), nullptr, nullptr, nullptr));
    sqlite3_busy_timeout(db, waitsForWriters ? kBusyTimeoutMs : 0);

    // The first read of the file shows whether the key fits: a first page
    // that does not decrypt is either no notebook or a damaged one.
    const char* firstRead = "SELECT count(*) FROM sqlite_master";
    int rc = sqlite3_exec(db, firstRead, nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_CORRUPT) {
        // A file cut short counts, in its first page, pages it no longer
        // has, and the engine refuses it whole. Read tolerantly, what is
        // there can be read; the connection never writes to it.
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, firstRead, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            stopWrites(db);
            static char cut;
            sqlite3_set_clientdata(db, kCutShort, &cut, nullptr);
        }
    }
    if (isDamage(rc)) {
        throw DataError(
            QStringLiteral("无法打开数据文件 %1：它不是这个程序能打开的数据文件，或者已经损坏").arg(path));
    }
    if (rc != SQLITE_OK)
        throw DataError(QStringLiteral("无法打开数据文件 %1：%2").arg(path, engineMessage(db)));

    // Every commit reaches the disk before the post returns; EXTRA also
    // flushes the folder once the journal is gone, so a power cut right after
    // a save cannot undo it.
    check(db, sqlite3_exec(db, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr));
    exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(kPageCacheKiB));
    registerLike(db);
    return closeOnError.release();
}

ScanCache::ScanCache(sqlite3* db) : m_db(db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cache_size", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        m_size = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    if (m_size != 0)
        sqlite3_exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(kScanCacheKiB).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
}

ScanCache::~ScanCache()
{
    if (m_size != 0)
        sqlite3_exec(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(m_size).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
}

void stopWrites(sqlite3* db)
{
    sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
}

bool pagesMissing(sqlite3* db)
{
    return sqlite3_get_clientdata(db, kCutShort) != nullptr;
}

bool writesStopped(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    bool stopped = false;
    if (sqlite3_prepare_v2(db, "PRAGMA query_only", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        stopped = sqlite3_column_int(stmt, 0) != 0;
    sqlite3_finalize(stmt);
    return stopped;
}

void exec(sqlite3* db, const QString& sql)
{
    check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    check(db, sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail));
    if (!m_stmt)
        throw DataError(QStringLiteral("数据库错误：空的语句"));
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DataError(QStringLiteral("数据库错误：一次只能执行一条语句"));
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const Value& value)
{
    int rc;
    if (value.isNull())
        rc = sqlite3_bind_null(m_stmt, index);
    else if (value.isInteger())
        rc = sqlite3_bind_int64(m_stmt, index, value.toInteger());
    else if (value.utf8().size() <= Value::kShortTextCapacity)
        rc = sqlite3_bind_text(m_stmt, index, value.utf8().data(), int(value.utf8().size()), SQLITE_TRANSIENT);
    else {
        // A long text is not copied: the statement keeps a share of its
        // bytes, which stay where they are, for as long as it is bound.
        if (index > 0 && std::size_t(index) > m_boundTexts.size())
            m_boundTexts.resize(std::size_t(index));
        if (index > 0)
            m_boundTexts[std::size_t(index) - 1] = value;
        rc = sqlite3_bind_text(m_stmt, index, value.utf8().data(), int(value.utf8().size()),
                               index > 0 ? SQLITE_STATIC : SQLITE_TRANSIENT);
    }
    check(m_db, rc);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The step's own error code is kept by the statement after reset.
    sqlite3_reset(m_stmt);
    fail(m_db);
}

int Statement::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 Statement::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_boundTexts.clear();
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

Value Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Value(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT: return Value(wholeNumber(sqlite3_column_double(m_stmt, index)));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return Value::fromUtf8(text, std::size_t(sqlite3_column_bytes(m_stmt, index)));
    }
    }
}

Value Statement::cell(int index, TextPool& texts) const
{
    if (sqlite3_column_type(m_stmt, index) != SQLITE_TEXT)
        return column(index);
    return texts.text(columnBytes(index));
}

qint64 Statement::columnInteger(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

std::string_view Statement::columnBytes(int index) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(m_stmt, index))) : std::string_view();
}

QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace store::sqlite
