/*
 * Opens, hands over and closes a connection's data file. Every open goes through openFile: the
 * shared mark, the keyed open, the optional check, and writes stopped when the check reports
 * damage. ConnectAhead runs that on a thread of its own, plus optional work through a lent
 * Connection, and connect() takes its result when the texts match. adopt() installs an opened file
 * and starts a new session, release() gives it back unclosed, and disconnect() tells listeners,
 * closes the engine, then drops the mark.
 */
#include "store/engine/Connection.h"

#include "store/engine/DataError.h"
#include "store/engine/Sqlite.h"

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
    // Iterates a copy, so a listener that calls removeListener during the call cannot invalidate
    // the loop.
    for (ConnectionListener* listener : std::vector<ConnectionListener*>(m_listeners))
        listener->connectionGone();
}

void Connection::setConnectionText(const QString& text)
{
    // This test comes before the connected test, so setting the same text again is allowed even
    // while connected.
    if (text == m_text)
        return;
    if (isConnected())
        throw DataError(QStringLiteral("连接打开时不能更改连接字符串"));
    m_text = text;
    m_settings = parseConnectionText(text);
}

namespace {

OpenedFile openFile(const ConnectionSettings& settings, const OpenCheck& check)
{
    if (settings.dataSource.isEmpty())
        throw DataError(QStringLiteral("连接字符串里没有数据文件"));
    // The mark first: a connection opened during a compaction would be left
    // on the old file once the new one is renamed over it.
    OpenedFile opened{UseMark::shared(settings.dataSource), nullptr, {}};
    opened.db = sqlite::openKeyed(settings.dataSource, settings.password, false, settings.access == Access::ReadOnly);
    try {
        if (check)
            opened.damage = check(opened.db, settings.dataSource);
        // A non-empty result leaves the file readable only: writes are stopped on this handle,
        // which isDamaged() reports later.
        if (!opened.damage.isEmpty())
            sqlite::stopWrites(opened.db);
    } catch (...) {
        // The handle is closed here because no OpenedFile holding it leaves this function when the
        // check throws.
        sqlite3_close(opened.db);
        throw;
    }
    return opened;
}

}  // namespace

ConnectAhead::ConnectAhead(const QString& connectionText, OpenCheck check, std::unique_ptr<AheadWork> work)
    : m_text(connectionText), m_work(work.get())
{
    // The future holds the Opened result or whatever open threw, and get() rethrows that on the
    // calling thread.
    m_opened = std::async(std::launch::async, &ConnectAhead::open, connectionText, std::move(check), std::move(work));
}

ConnectAhead::~ConnectAhead()
{
    // Invalid once connect() has taken the result with get().
    if (!m_opened.valid())
        return;
    try {
        // The database first, then the mark: see Connection::disconnect.
        Opened unused = m_opened.get();
        sqlite3_close(unused.file.db);
    } catch (...) {
    }
}

ConnectAhead::Opened ConnectAhead::open(const QString& connectionText, const OpenCheck& check,
                                        std::unique_ptr<AheadWork> work)
{
    const ConnectionSettings settings = parseConnectionText(connectionText);
    Opened opened{openFile(settings, check), std::move(work)};
    if (!opened.work)
        return opened;
    // The work runs through a connection of this thread's own that is lent
    // the file and hands it back.
    Connection lent;
    // The same text gives the lent connection the same settings, which adopt() uses for the file's
    // identity.
    lent.setConnectionText(connectionText);
    lent.adopt(std::move(opened.file));
    try {
        opened.work->run(lent);
    } catch (...) {
        // Whoever needs the work's result does it again and meets whatever
        // stopped it there, where it can be told.
    }
    // release() takes the handle and mark back, so lent's destructor reaches disconnect() with
    // m_db null and closes nothing.
    opened.file = lent.release();
    return opened;
}

void Connection::connect(ConnectAhead* ahead, const ReadProgress& progress)
{
    if (isConnected())
        return;
    // Only a pending result begun with this text is taken; otherwise it is left for ConnectAhead's
    // destructor to close.
    if (ahead && ahead->m_opened.valid() && ahead->m_text == m_text) {
        constexpr auto kReportWhileWaiting = std::chrono::milliseconds(30);
        // Polls every 30 ms to report progress, but only when there is both a callback and work;
        // otherwise get() below just blocks.
        while (progress && ahead->m_work && ahead->m_opened.wait_for(kReportWhileWaiting) != std::future_status::ready) {
            const auto [read, expected] = ahead->m_work->progress();
            progress(read, expected);
        }
        // Rethrows an error of the ahead open here, so connect() fails as a direct open would.
        ConnectAhead::Opened opened = ahead->m_opened.get();
        adopt(std::move(opened.file));
        m_aheadWork = std::move(opened.work);
    } else {
        adopt(openFile(m_settings, m_check));
    }
}

void Connection::adopt(OpenedFile opened)
{
    m_db = opened.db;
    m_mark = std::move(opened.mark);
    m_damage = opened.damage;
    m_unreadableRows.clear();
    // The path's identity right after the open; fileFate() later compares the path's current
    // identity against it.
    m_opened = fileIdentity(m_settings.dataSource);
    // Each adopt starts a new session, so a FileStamp taken before this connect never matches one
    // taken after.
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

void Connection::disconnect()
{
    if (!m_db)
        return;
    // Listeners hear this while the handle is still open.
    for (ConnectionListener* listener : std::vector<ConnectionListener*>(m_listeners))
        listener->connectionClosing();
    m_writes.detach();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_aheadWork.reset();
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

FileFate Connection::fileFate() const
{
    struct stat status {};
    if (::stat(QFile::encodeName(m_settings.dataSource).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileFate::Deleted : FileFate::Same;
    const FileIdentity now{quint64(status.st_dev), quint64(status.st_ino)};
    return now.sameFile(m_opened) ? FileFate::Same : FileFate::Replaced;
}

bool Connection::isDamaged() const
{
    return m_db && sqlite::writesStopped(m_db);
}

std::optional<FileDamage> Connection::damage() const
{
    if (!isDamaged())
        return std::nullopt;
    return FileDamage{m_damage, m_unreadableRows};
}

void Connection::noteUnreadableRows(const QString& table, qint64 rows)
{
    // Zero clears the table's entry; any other count, -1 included, is recorded and stops writes on
    // the open handle, so isDamaged() turns true.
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

void Connection::addListener(ConnectionListener* listener)
{
    // There is no duplicate check: a listener added twice is told twice, and removeListener drops
    // every copy.
    m_listeners.push_back(listener);
}

void Connection::removeListener(ConnectionListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

}  // namespace store
