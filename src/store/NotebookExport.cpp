/*
 * Exports the notebook into a folder of files: one new subfolder per group, in stored order, and
 * one file per entry named after its title. Entries without a known group go to a shared folder.
 * Folders and files are only ever created anew; a taken name moves on to the next one. Entries are
 * read in rowid slices through one reused statement, and the progress callback can stop the export
 * between entries.
 */
#include "store/NotebookExport.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/DiskWrites.h"
#include "store/FileNames.h"
#include "store/GroupList.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace store {

namespace {

using sqlite::quoted;
namespace entryColumn = schema::entries;
namespace groupColumn = schema::groups;

// Entries read in one go: small enough that another program's write never
// waits long, large enough that the reads cost little.
constexpr int kSliceRows = 2000;
// The progress is told every this many entries.
constexpr qint64 kReportEvery = 32;

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

struct Folder {
    QString path;
    filenames::TakenNames names;
};

// Makes a new folder in `parent` named after `name`, at the first free number.
Folder makeFolder(const QString& parent, filenames::TakenNames& taken, const QString& name)
{
    const QString stem = filenames::safeStem(name);
    for (;;) {
        const QString path = parent + QLatin1Char('/') + taken.take(stem, QString());
        // mkdir fails with EEXIST on any existing name, so the loop asks `taken` for the next name
        // of the stem; any other failure throws.
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            return {path, {}};
        // Made by someone else meanwhile: the next number.
        if (errno != EEXIST)
            throw DataError(QStringLiteral("无法建立文件夹 %1：%2").arg(path, disk::reason()));
    }
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    // write may store fewer bytes than asked, so it loops; EINTR retries, and any other failure
    // returns false with errno left for the caller.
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

// Writes a new file named after `title` into `folder`; never over one there.
void writeEntry(Folder& folder, const QString& title, std::string_view text)
{
    const QString stem = filenames::safeStem(title);
    for (;;) {
        const QString path = folder.path + QLatin1Char('/') + folder.names.take(stem, kExportedFileEnding);
        // O_EXCL makes the open fail with EEXIST when the name exists, so the loop takes the
        // folder's next name rather than writing over a file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw DataError(QStringLiteral("无法写入文件 %1：%2").arg(path, disk::reason()));
        }
        const bool marked = text.substr(0, 3) == std::string_view(kByteOrderMark.constData(), 3);
        bool written = !marked || writeAll(fd, kByteOrderMark.constData(), 3);
        written = written && writeAll(fd, text.data(), text.size());
        // errno is saved before close, so a failed write reports its own reason and not one close
        // may set.
        const int error = errno;
        const bool closed = ::close(fd) == 0;
        if (!written || !closed)
            throw DataError(QStringLiteral("无法写入文件 %1：%2").arg(path, disk::reason(written ? errno : error)));
        return;
    }
}

qint64 entryCount(sqlite3* db)
{
    sqlite::Statement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(schema::kEntriesTable)));
    // count(*) yields one row; 0 covers a statement that yields none.
    return count.step() ? count.columnInteger(0) : 0;
}

}  // namespace

ExportSummary exportNotebook(Connection& connection, const QString& folder, const FileWorkProgress& progress)
{
    sqlite3* db = connection.handle();
    const QString root = QDir(folder).absolutePath();
    if (!QFileInfo(root).isDir())
        throw DataError(QStringLiteral("找不到要导出到的文件夹 %1").arg(root));
    filenames::TakenNames rootNames;
    // Seeded with what the folder already holds, so new folder names avoid existing ones.
    rootNames.addFolderContents(root);

    // A folder per group; an entry goes to the first group of its id.
    std::vector<Folder> folders;
    std::unordered_map<qint64, std::size_t> folderOfGroup;
    {
        sqlite::Statement groups(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                                         .arg(quoted(groupColumn::kId), quoted(groupColumn::kName),
                                              quoted(schema::kGroupsTable)));
        while (groups.step()) {
            const QString name = groups.column(1).toText();
            if (listsEveryEntry(name))
                continue;
            folders.push_back(makeFolder(root, rootNames, name));
            const Value id = groups.column(0);
            // emplace leaves an existing key, so of two groups with one id the first gets the
            // entries; a group with an empty id gets a folder that no entry reaches.
            if (!id.isNull())
                folderOfGroup.emplace(id.toInteger(), folders.size() - 1);
        }
    }
    std::optional<Folder> ungrouped;

    ExportSummary summary;
    const qint64 total = entryCount(db);
    // Stopping at the first report returns a stopped summary with no entries written, while the
    // group folders already exist.
    if (progress && !progress(0, total))
        return {0, true};
    sqlite::Statement slice(db, QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 WHERE rowid > ?1 ORDER BY rowid LIMIT %5")
                                    .arg(quoted(entryColumn::kGroup), quoted(entryColumn::kTitle),
                                         quoted(entryColumn::kText), quoted(schema::kEntriesTable))
                                    .arg(kSliceRows));
    // Each slice starts after the last rowid read, beginning below any rowid. With 4500 entries
    // the slices hold 2000, 2000 and 500; the short slice ends the loop, while exactly 4000 end on
    // an empty third slice.
    qint64 after = std::numeric_limits<qint64>::min();
    for (bool more = true; more;) {
        slice.reset();
        slice.bind(1, Value(after));
        int rows = 0;
        while (slice.step()) {
            ++rows;
            after = slice.columnInteger(0);
            const Value group = slice.column(1);
            // An empty group or an id with no folder sends the entry to the ungrouped folder, made
            // only when the first such entry comes.
            const auto found = group.isNull() ? folderOfGroup.end() : folderOfGroup.find(group.toInteger());
            Folder* into = nullptr;
            if (found != folderOfGroup.end()) {
                into = &folders[found->second];
            } else {
                if (!ungrouped)
                    ungrouped = makeFolder(root, rootNames, kUngroupedFolder);
                into = &*ungrouped;
            }
            const std::string_view title = slice.columnBytes(2);
            // The title is read as UTF-8 for the file name; the text goes to disk as the stored
            // bytes.
            writeEntry(*into, QString::fromUtf8(title.data(), qsizetype(title.size())), slice.columnBytes(3));
            ++summary.entries;
            // A stop returns the count written so far; their files stay on disk.
            if (progress && summary.entries % kReportEvery == 0 && !progress(summary.entries, total)) {
                summary.stopped = true;
                return summary;
            }
        }
        more = rows == kSliceRows;
    }
    if (progress)
        progress(summary.entries, std::max(total, summary.entries));
    return summary;
}

}  // namespace store
