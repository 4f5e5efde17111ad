#include "store/Connection.h"

#include "store/DataError.h"
#include "store/DataFile.h"
#include "store/NotebookCheck.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/TableReader.h"
#include "store/TableView.h"

#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <utility>

namespace store {

Connection::~Connection()
{
    disconnect();
    for (TableView* view : m_views)
        view->m_connection = nullptr;
}

void Connection::setConnectionText(const QString& text)
{
    if (text == m_text)
        return;
    if (isConnected())
        throw DataError(QStringLiteral("连接打开时不能更改连接字符串"));
    m_text = text;
}

namespace {

OpenedFile openFile(const QString& connectionText)
{
    const ConnectionSettings settings = parseConnectionText(connectionText);
    if (settings.dataSource.isEmpty())
        throw DataError(QStringLiteral("连接字符串里没有数据文件"));
    // The mark first: a connection opened during a compaction would be left
    // on the old file once the new one is renamed over it.
    OpenedFile opened{UseMark::shared(settings.dataSource), nullptr, {}};
    opened.db = sqlite::openKeyed(settings.dataSource, settings.password, false, settings.access == Access::ReadOnly);
    try {
        requireNotebookTables(opened.db, settings.dataSource);
        // What the open reads anyway: the length against the pages counted.
        opened.damage = missingEnd(opened.db, settings.dataSource);
        if (!opened.damage.isEmpty())
            sqlite::stopWrites(opened.db);
    } catch (...) {
        sqlite3_close(opened.db);
        throw;
    }
    return opened;
}

}  // namespace

ConnectAhead::ConnectAhead(const QString& connectionText, const QString& readAheadTable)
    : m_text(connectionText),
      m_opened(std::async(std::launch::async, &ConnectAhead::open, connectionText, readAheadTable, m_progress.get()))
{
}

ConnectAhead::~ConnectAhead()
{
    if (!m_opened.valid())
        return;
    try {
        // The database first, then the mark: see Connection::disconnect.
        Opened unused = m_opened.get();
        sqlite3_close(unused.file.db);
    } catch (...) {
    }
}

ConnectAhead::Opened ConnectAhead::open(const QString& connectionText, const QString& table, Progress* progress)
{
    Opened opened{openFile(connectionText), std::nullopt};
    if (table.isEmpty())
        return opened;
    // The reads a view's open makes, through a connection of this thread's
    // own that is lent the file and hands it back.
    Connection reading;
    reading.setConnectionText(connectionText);
    reading.adopt(std::move(opened.file));
    try {
        opened.table = readSmallTable(reading, table, [progress](qint64 read, qint64 expected) {
            progress->rowsExpected.store(expected, std::memory_order_relaxed);
            progress->rowsRead.store(read, std::memory_order_relaxed);
        });
    } catch (...) {
        // The view reads the table itself when it opens, and meets whatever
        // stopped this read there, where it can be told.
    }
    opened.file = reading.release();
    return opened;
}

void Connection::connect(ConnectAhead* ahead, const ReadProgress& progress)
{
    if (isConnected())
        return;
    if (ahead && ahead->m_opened.valid() && ahead->m_text == m_text) {
        constexpr auto kReportWhileWaiting = std::chrono::milliseconds(30);
        while (progress && ahead->m_opened.wait_for(kReportWhileWaiting) != std::future_status::ready)
            progress(ahead->m_progress->rowsRead.load(std::memory_order_relaxed),
                     ahead->m_progress->rowsExpected.load(std::memory_order_relaxed));
        ConnectAhead::Opened opened = ahead->m_opened.get();
        adopt(std::move(opened.file));
        m_readAhead = std::move(opened.table);
    } else {
        adopt(openFile(m_text));
    }
}

void Connection::adopt(OpenedFile opened)
{
    const ConnectionSettings settings = parseConnectionText(m_text);
    m_db = opened.db;
    m_mark = std::move(opened.mark);
    m_readOnly = settings.access == Access::ReadOnly;
    m_damage = opened.damage;
    m_unreadableRows.clear();
    m_file = settings.dataSource;
    struct stat status {};
    if (::stat(QFile::encodeName(m_file).constData(), &status) == 0) {
        m_device = status.st_dev;
        m_inode = status.st_ino;
    }
    ++m_session;
    m_writes.attach(m_db);
}

OpenedFile Connection::release()
{
    m_writes.detach();
    OpenedFile opened{std::move(m_mark), m_db, m_damage};
    m_db = nullptr;
    return opened;
}

std::optional<TableRead> Connection::takeReadAhead(const QString& table)
{
    if (!m_readAhead || m_readAhead->table != table)
        return std::nullopt;
    std::optional<TableRead> read = std::exchange(m_readAhead, std::nullopt);
    if (!m_db || tableWrites(table) != 0)
        return std::nullopt;
    // Read through the same database, which has written nothing since: its
    // data version holds; the session and the count of writes are this
    // connection's.
    read->stamp.session = m_session;
    read->stamp.tableWrites = 0;
    return read;
}

void Connection::disconnect()
{
    if (!m_db)
        return;
    for (TableView* view : m_views)
        view->close();
    m_writes.detach();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_readAhead.reset();
    // Only now that the connection is closed: releasing closes a descriptor
    // of the file, which would drop the connection's own locks.
    m_mark.release();
}

sqlite3* Connection::handle() const
{
    if (!m_db)
        throw DataError(QStringLiteral("没有连接到数据文件"));
    return m_db;
}

FileIdentity fileIdentity(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

FileFate Connection::fileFate() const
{
    struct stat status {};
    if (::stat(QFile::encodeName(m_file).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileFate::Deleted : FileFate::Same;
    return status.st_dev == m_device && status.st_ino == m_inode ? FileFate::Same : FileFate::Replaced;
}

bool Connection::isDamaged() const
{
    return m_db && sqlite::writesStopped(m_db);
}

std::optional<FileDamage> Connection::damage() const
{
    if (!isDamaged())
        return std::nullopt;
    FileDamage damage{m_damage};
    for (auto table = m_unreadableRows.cbegin(); table != m_unreadableRows.cend(); ++table) {
        qint64& count = table.key() == schema::kEntriesTable ? damage.unreadableEntries : damage.unreadableOtherRows;
        count = (count < 0 || table.value() < 0) ? -1 : count + table.value();
    }
    return damage;
}

void Connection::noteUnreadableRows(const QString& table, qint64 rows)
{
    if (rows == 0) {
        m_unreadableRows.remove(table);
        return;
    }
    m_unreadableRows.insert(table, rows);
    if (m_db)
        sqlite::stopWrites(m_db);
}

FileStamp Connection::stamp(const QString& table)
{
    sqlite::Statement version(handle(), QStringLiteral("PRAGMA data_version"));
    const qint64 dataVersion = version.step() ? version.columnInteger(0) : -1;
    return {m_session, dataVersion, tableWrites(table)};
}

void Connection::attach(TableView* view)
{
    m_views.push_back(view);
}

void Connection::detach(TableView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

}  // namespace store
