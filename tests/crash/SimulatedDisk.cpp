/*
 * Keeps, per path, a history of the files the path named since its folder was last flushed, each
 * with its flushed content and its list of unsynced changes. At a power cut it writes to the real
 * files what a chosen loss would have left. Every event call goes through historyOf(), which
 * counts a path's real content as already on the disk the first time the path comes up. synced()
 * moves a file's pending changes into its flushed content, and flushFolder() drops all but the
 * newest history entry of each path in one folder. powerCut() picks one entry per path, lets
 * contentAfterCut() replay its pending changes by the loss, writes the result and empties all
 * state.
 */
#include "SimulatedDisk.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Puts bytes at an offset, growing the content (with zeros) where it ends before.
void put(QByteArray& content, qint64 offset, const char* bytes, qint64 size)
{
    // A size of zero or less, as with an empty write, leaves the content untouched even when
    // offset lies past its end.
    if (size <= 0)
        return;
    const qint64 oldSize = content.size();
    // Example: content of 4 bytes, offset 6, size 2. It is resized to 8, bytes 4 and 5 are zeroed
    // as a hole, then bytes 6 and 7 are copied.
    if (oldSize < offset + size) {
        content.resize(offset + size);
        // resize does not initialise the bytes it adds, so the gap before offset is zeroed here;
        // the rest is overwritten by the copy.
        if (offset > oldSize)
            std::memset(content.data() + oldSize, 0, std::size_t(offset - oldSize));
    }
    std::memcpy(content.data() + offset, bytes, std::size_t(size));
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

}  // namespace

SimulatedDisk::History& SimulatedDisk::historyOf(const QString& path)
{
    auto it = m_paths.find(path);
    // On a path's first mention its real file is read. An existing file gives a history whose one
    // entry holds that content as flushed, empty if it cannot be opened. A missing file gives a
    // history holding just null. Each history thus has at least one entry, and flushFolder keeps
    // the newest, so back() in current() always has an element.
    if (it == m_paths.end()) {
        std::shared_ptr<File> file;
        QFile real(path);
        if (real.exists()) {
            file = std::make_shared<File>();
            if (real.open(QIODevice::ReadOnly))
                file->flushed = real.readAll();
        }
        it = m_paths.emplace(path, History{file}).first;
    }
    return it->second;
}

SimulatedDisk::File* SimulatedDisk::current(const QString& path)
{
    // Null when the newest entry records a removal; wrote, truncated and synced then ignore the
    // path.
    return historyOf(path).back().get();
}

void SimulatedDisk::watch(const QString& path)
{
    historyOf(path);
}

void SimulatedDisk::created(const QString& path, bool flushesFolderOnFirstSync)
{
    // The new file starts with empty flushed content, and the older entries stay, so a cut before
    // the folder flush can undo the creation.
    auto file = std::make_shared<File>();
    file->flushesFolderOnFirstSync = flushesFolderOnFirstSync;
    historyOf(path).push_back(std::move(file));
}

void SimulatedDisk::wrote(const QString& path, qint64 offset, const QByteArray& bytes)
{
    // Only recorded; the caller changes the real file. A truncateTo of -1 marks the change as a
    // write.
    if (File* file = current(path))
        file->pending.push_back({offset, bytes, -1});
}

void SimulatedDisk::truncated(const QString& path, qint64 size)
{
    // Stored with empty bytes and the size in truncateTo, which synced and contentAfterCut test
    // first.
    if (File* file = current(path))
        file->pending.push_back({0, {}, size});
}

void SimulatedDisk::synced(const QString& path)
{
    File* file = current(path);
    if (!file)
        return;
    // Replayed in the order made, so a truncation followed by a write past the new end leaves a
    // zeroed hole through put.
    for (const Change& change : file->pending) {
        if (change.truncateTo >= 0)
            file->flushed.truncate(change.truncateTo);
        else
            put(file->flushed, change.offset, change.bytes.constData(), change.bytes.size());
    }
    file->pending.clear();
    // The flag is cleared first, so only the first sync flushes the folder and later syncs of the
    // file leave it alone.
    if (file->flushesFolderOnFirstSync) {
        file->flushesFolderOnFirstSync = false;
        flushFolder(folderOf(path));
    }
}

void SimulatedDisk::removed(const QString& path, bool folderFlushed)
{
    // Null records that the path names no file; the earlier entries stay until the folder is
    // flushed.
    historyOf(path).push_back(nullptr);
    if (folderFlushed)
        flushFolder(folderOf(path));
}

void SimulatedDisk::flushFolder(const QString& folder)
{
    for (auto& [path, history] : m_paths) {
        // Keeps only the newest entry of each path in the folder, making its creations and
        // removals the disk's state; that entry's pending writes are not touched.
        if (folderOf(path) == folder)
            history.erase(history.begin(), history.end() - 1);
    }
}

QByteArray SimulatedDisk::contentAfterCut(const File& file, Loss loss, std::mt19937_64& rng, CutReport& report) const
{
    // Starts from what was synced and replays the pending changes in order, each with its own
    // fate; the report counts one kept, lost or torn write per change.
    QByteArray content = file.flushed;
    for (const Change& change : file.pending) {
        Loss fate = loss;
        // Random draws a fate for each change, evenly among the three.
        if (fate == Loss::Random)
            fate = std::array{Loss::Everything, Loss::Nothing, Loss::Torn}[rng() % 3];
        // A truncation or a one-byte write cannot be torn: it happened or not.
        if (fate == Loss::Torn && (change.truncateTo >= 0 || change.bytes.size() < 2))
            fate = rng() % 2 ? Loss::Nothing : Loss::Everything;

        if (fate == Loss::Everything) {
            ++report.lostWrites;
            continue;
        }
        if (fate == Loss::Nothing) {
            ++report.keptWrites;
            if (change.truncateTo >= 0)
                content.truncate(change.truncateTo);
            else
                put(content, change.offset, change.bytes.constData(), change.bytes.size());
            continue;
        }
        // Torn: the write is cut at one to three places, anywhere, also inside
        // a sector, and its pieces alternately reached the disk or did not.
        ++report.tornWrites;
        const qint64 size = change.bytes.size();
        std::vector<qint64> cuts{0, size};
        // The size is at least 2 here, so size - 1 is at least 1 and each cut lands in 1..size-1.
        // Example: size 10 with cuts 3 and 7 gives {0,3,7,10}; if written starts true, bytes 0–2
        // and 7–9 reach the disk and 3–6 do not.
        for (int n = 1 + int(rng() % 3); n > 0; --n)
            cuts.push_back(1 + qint64(rng() % quint64(size - 1)));
        std::sort(cuts.begin(), cuts.end());
        // A cut drawn twice would give an empty piece and spoil the alternation between written
        // and lost pieces.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        bool written = rng() % 2;
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i, written = !written) {
            if (written)
                put(content, change.offset + cuts[i], change.bytes.constData() + cuts[i], cuts[i + 1] - cuts[i]);
        }
    }
    return content;
}

SimulatedDisk::CutReport SimulatedDisk::powerCut(Loss loss, std::mt19937_64& rng)
{
    CutReport report;
    for (const auto& [path, history] : m_paths) {
        // The newest entry, what programs see, for Nothing and Torn; the oldest, what the folder
        // on the disk holds, for Everything; any of them for Random.
        std::size_t chosen = history.size() - 1;
        if (loss == Loss::Everything)
            chosen = 0;
        else if (loss == Loss::Random)
            chosen = std::size_t(rng() % history.size());
        const std::shared_ptr<File>& file = history[chosen];
        // Choosing an entry older than the newest means a folder change was lost: a removed or
        // replaced file comes back, or a null means the path's file was never created on the disk.
        if (chosen + 1 < history.size()) {
            if (file)
                ++report.filesBroughtBack;
            else
                ++report.creationsUndone;
        }

        QFile real(path);
        if (!file) {
            // A path whose chosen entry is null must not exist after the cut, so its real file is
            // deleted.
            if (real.exists() && !real.remove())
                report.problems << QStringLiteral("cannot remove %1: %2").arg(path, real.errorString());
            continue;
        }
        // Compared with the totals before this file, so the file counts as damaged if any of its
        // changes was lost or torn.
        const int lostBefore = report.lostWrites + report.tornWrites;
        const QByteArray content = contentAfterCut(*file, loss, rng, report);
        if (report.lostWrites + report.tornWrites > lostBefore)
            report.damagedFiles << path;
        // Written in place, so that the file keeps its identity for anyone
        // who still has it open.
        if (!real.open(QIODevice::ReadWrite) || real.write(content) != content.size() || !real.resize(content.size()))
            report.problems << QStringLiteral("cannot write %1: %2").arg(path, real.errorString());
    }
    // All state is dropped: the next mention of a path reads the real file again as its flushed
    // content.
    m_paths.clear();
    return report;
}
