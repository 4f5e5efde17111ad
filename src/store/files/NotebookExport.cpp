#include "store/files/NotebookExport.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/engine/DiskWrites.h"
#include "store/files/FileNames.h"
#include "store/notebook/GroupList.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "store/engine/WorkThreads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace store {

namespace {

using sqlite::quoted;
namespace entryColumn = schema::entries;
namespace groupColumn = schema::groups;

// Entries read in one go: small enough that another program's write never
// waits long, large enough that the reads cost little. A slice also ends
// after this many bytes of text, so that the texts waiting to be written
// stay few.
constexpr int kSliceRows = 2000;
constexpr qsizetype kSliceBytes = 16 * 1024 * 1024;
// Slices read ahead of the writing.
constexpr std::size_t kSlicesAhead = 2;
// The progress is told every this many entries read, and while the reading
// waits for the writing, at least this often.
constexpr qint64 kReportEvery = 32;
constexpr std::chrono::milliseconds kReportWait(20);

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// A folder the export made, open for making files in it.
struct Folder {
    Folder(QString folderPath, int folderFd) : path(std::move(folderPath)), fd(folderFd) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    QString path;
    int fd;
    filenames::TakenNames names;
};

// A file to be written: the name is taken already; `stem` numbers another
// when something else took it meanwhile.
struct NewFile {
    Folder* folder;
    QString stem;
    QString name;
    QByteArray text;
};

// The folders of one export and the names taken in them: a folder per group
// in the groups' order, none for the group that lists every entry, and one
// for the entries of no group, made when the first of them comes. The names
// are made while the entries are read, and again by the writing when it
// meets a name something else took meanwhile.
class Folders {
public:
    Folders(sqlite3* db, const QString& root) : m_root(root)
    {
        m_rootNames.addFolderContents(root);
        sqlite::Statement groups(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                                         .arg(quoted(groupColumn::kId), quoted(groupColumn::kName),
                                              quoted(schema::kGroupsTable)));
        while (groups.step()) {
            const QString name = groups.column(1).toText();
            if (listsEveryEntry(name))
                continue;
            Folder& made = make(name);
            const Value id = groups.column(0);
            // An entry goes to the first group of its id.
            if (!id.isNull())
                m_ofGroup.emplace(id.toInteger(), &made);
        }
    }

    Folder& ofGroup(const Value& group)
    {
        const auto found = group.isNull() ? m_ofGroup.end() : m_ofGroup.find(group.toInteger());
        if (found != m_ofGroup.end())
            return *found->second;
        if (!m_ungrouped)
            m_ungrouped = &make(kUngroupedFolder);
        return *m_ungrouped;
    }

    QString takeName(Folder& folder, const QString& stem)
    {
        std::lock_guard lock(m_names);
        return folder.names.take(stem, kExportedFileEnding);
    }

private:
    // Makes a new folder named after `name`, at the first free number.
    Folder& make(const QString& name)
    {
        const QString stem = filenames::safeStem(name);
        for (;;) {
            const QString path = m_root + QLatin1Char('/') + m_rootNames.take(stem, QString());
            const QByteArray encoded = QFile::encodeName(path);
            if (::mkdir(encoded.constData(), 0777) == 0) {
                const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (fd < 0)
                    throw DataError(QStringLiteral("无法打开文件夹 %1：%2").arg(path, disk::reason()));
                return m_folders.emplace_back(path, fd);
            }
            // Made by someone else meanwhile: the next number.
            if (errno != EEXIST)
                throw DataError(QStringLiteral("无法建立文件夹 %1：%2").arg(path, disk::reason()));
        }
    }

    QString m_root;
    filenames::TakenNames m_rootNames;
    // A deque keeps each folder where it is while files are written into it.
    std::deque<Folder> m_folders;
    std::unordered_map<qint64, Folder*> m_ofGroup;
    Folder* m_ungrouped = nullptr;
    std::mutex m_names;
};

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Writes a new file; never over one there. A file that could not be written
// whole is removed again.
void writeNewFile(NewFile& file, Folders& folders)
{
    Folder& folder = *file.folder;
    const auto failed = [&](int error) {
        return DataError(QStringLiteral("无法写入文件 %1/%2：%3").arg(folder.path, file.name, disk::reason(error)));
    };
    for (;;) {
        const QByteArray name = QFile::encodeName(file.name);
        const int fd = ::openat(folder.fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                throw failed(errno);
            file.name = folders.takeName(folder, file.stem);
            continue;
        }
        const bool marked = file.text.startsWith(kByteOrderMark);
        bool written = !marked || writeAll(fd, kByteOrderMark.constData(), 3);
        written = written && writeAll(fd, file.text.constData(), std::size_t(file.text.size()));
        const int writeError = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            const int error = written ? errno : writeError;
            ::unlinkat(folder.fd, name.constData(), 0);
            throw failed(error);
        }
        return;
    }
}

qint64 entryCount(sqlite3* db)
{
    sqlite::Statement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(schema::kEntriesTable)));
    return count.step() ? count.columnInteger(0) : 0;
}

// One thread writes the files while the caller reads: a second writer made
// the export slower on two cores, where the reading needs the other one.
constexpr int kWriterThreads = 1;

}  // namespace

ExportSummary exportNotebook(Connection& connection, const QString& folder, const FileWorkProgress& progress)
{
    sqlite3* db = connection.handle();
    const QString root = QDir(folder).absolutePath();
    if (!QFileInfo(root).isDir())
        throw DataError(QStringLiteral("找不到要导出到的文件夹 %1").arg(root));
    Folders folders(db, root);

    const qint64 total = entryCount(db);
    if (progress && !progress(0, total))
        return {0, true};

    // The files are written on threads of their own while the next slice is
    // read: the reading and the system's making of files each take about
    // as long. Declared after the folders, so that it ends before them.
    WorkThreads<NewFile> writers(kWriterThreads, kSlicesAhead,
                                 [&folders](NewFile& file) { writeNewFile(file, folders); });
    const auto goOn = [&] { return !writers.stopped() && (!progress || progress(writers.done(), total)); };

    sqlite::Statement slice(db, QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 WHERE rowid > ?1 ORDER BY rowid LIMIT %5")
                                    .arg(quoted(entryColumn::kGroup), quoted(entryColumn::kTitle),
                                         quoted(entryColumn::kText), quoted(schema::kEntriesTable))
                                    .arg(kSliceRows));
    qint64 after = std::numeric_limits<qint64>::min();
    qint64 read = 0;
    bool stopped = false;
    for (bool more = true; more && !stopped;) {
        slice.reset();
        slice.bind(1, Value(after));
        std::vector<NewFile> files;
        qsizetype bytes = 0;
        while (bytes < kSliceBytes && !stopped && slice.step()) {
            after = slice.columnInteger(0);
            Folder& into = folders.ofGroup(slice.column(1));
            const std::string_view title = slice.columnBytes(2);
            QString stem = filenames::safeStem(QString::fromUtf8(title.data(), qsizetype(title.size())));
            QString name = folders.takeName(into, stem);
            const std::string_view text = slice.columnBytes(3);
            files.push_back({&into, std::move(stem), std::move(name), QByteArray(text.data(), qsizetype(text.size()))});
            bytes += qsizetype(text.size());
            stopped = ++read % kReportEvery == 0 && !goOn();
        }
        more = int(files.size()) == kSliceRows || bytes >= kSliceBytes;
        // The read ends here, before any wait for the writing.
        slice.reset();
        while (!stopped && !writers.waitForRoom(kReportWait))
            stopped = !goOn();
        if (stopped)
            break;
        writers.push(std::move(files));
        stopped = !goOn();
    }
    while (!stopped && !writers.waitUntilIdle(kReportWait))
        stopped = !goOn();
    writers.stopAndWait();
    writers.rethrowFailure();

    ExportSummary summary{writers.done(), stopped};
    if (progress && !stopped)
        progress(summary.entries, std::max(total, summary.entries));
    return summary;
}

}  // namespace store
