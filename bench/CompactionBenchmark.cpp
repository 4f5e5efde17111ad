/*
 * Times the compaction of a notebook with half its entries deleted. ensureThinnedNotebook makes
 * that file once from a copy of the session's notebook. Each benchmark iteration copies it to a
 * scratch file with the timer paused, so only compactDataFile is measured, and records the file
 * size before and after. printCompactionSummary sets the compaction time beside the full-table
 * read, both found by name in the collected results.
 */
#include "CompactionBenchmark.h"

#include "Session.h"
#include "StoreBenchmarks.h"
#include "SummaryReporter.h"
#include "SummaryTable.h"
#include "Timing.h"

#include "store/notebook/NotebookConnection.h"
#include "store/files/Compaction.h"
#include "store/engine/Connection.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/Query.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

// Each run rewrites the whole file and forces it to the disk: fewer runs.
constexpr int kCompactionRepetitions = 3;

QString besideNotebook(const QString& notebook, const QString& suffix)
{
    // completeBaseName drops only the last suffix: /d/notebook.dat with -thinned.dat gives
    // /d/notebook-thinned.dat.
    const QFileInfo info(notebook);
    return info.dir().filePath(info.completeBaseName() + suffix);
}

// The notebook with every second entry deleted: made once, kept beside the
// notebook and reused. A partly written file never takes the final name.
QString ensureThinnedNotebook(const QString& notebook)
{
    const QString thinned = besideNotebook(notebook, QStringLiteral("-thinned.dat"));
    // A file already at this path is returned without any check.
    if (QFileInfo::exists(thinned))
        return thinned;
    std::printf("compaction: deleting every second entry of a copy of the notebook ...\n");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const QString partial = thinned + QStringLiteral(".part");
    QFile::remove(partial);
    // QFile::copy does not overwrite, which is why a stale .part file is removed first.
    if (!QFile::copy(notebook, partial))
        throw std::runtime_error("cannot copy the notebook for the compaction");
    {
        store::NotebookConnection connection;
        connection.setConnectionText(store::connectionTextFor(partial));
        connection.connect();
        store::Query remove;
        remove.setConnection(&connection);
        // Deletes the rows with even ids; ids 1 to 4 would leave 1 and 3.
        remove.setText(QStringLiteral("DELETE FROM %1 WHERE id % 2 = 0")
                           .arg(store::sqlite::quoted(store::schema::kEntriesTable)));
        remove.execute();
    }
    if (!QFile::rename(partial, thinned))
        throw std::runtime_error("cannot rename the thinned notebook into place");
    std::printf("compaction: done in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return thinned;
}

// A fresh copy of the thinned notebook, on the disk before the timing starts,
// so that the compaction does not wait for the copy's own writing.
void copyToDisk(const QString& from, const QString& to)
{
    // QFile::copy refuses an existing target, so the previous iteration's scratch copy is removed
    // first.
    QFile::remove(to);
    QFile copy(to);
    // The conditions run left to right: the copy is made, opened read-write for a handle, and
    // fsync pushes its bytes to the disk. Any failure throws.
    if (!QFile::copy(from, to) || !copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0)
        throw std::runtime_error("cannot copy the thinned notebook");
}

void compaction(benchmark::State& state, Session* session)
{
    const QString thinned = ensureThinnedNotebook(session->notebook);
    const QString scratch = besideNotebook(session->notebook, QStringLiteral("-compacting.dat"));
    const QString workFile = besideNotebook(session->notebook, QStringLiteral("-compacting.da_"));
    // These hold the last iteration's sizes, which are reported in MB.
    double before = 0, after = 0;
    for (auto _ : state) {
        // The copy and the size readings run with the timer paused, and each iteration compacts a
        // fresh copy of the same thinned file.
        state.PauseTiming();
        copyToDisk(thinned, scratch);
        before = double(QFileInfo(scratch).size());
        state.ResumeTiming();
        store::compactDataFile(scratch, workFile, store::dataPassword());
        state.PauseTiming();
        after = double(QFileInfo(scratch).size());
        state.ResumeTiming();
    }
    // Only the scratch file is removed; the thinned notebook stays for later runs.
    QFile::remove(scratch);
    state.counters["before_MB"] = before / 1e6;
    state.counters["after_MB"] = after / 1e6;
}

}  // namespace

void registerCompactionBenchmark(Session& session)
{
    // Registered with kCompactionRepetitions, which is three runs, through timed.
    timed(benchmark::RegisterBenchmark("compaction", compaction, &session), kCompactionRepetitions);
}

void printCompactionSummary(std::ostream& out, const SummaryReporter& results)
{
    SummaryTable table(out);
    out << "\nCompaction of the notebook with every second entry deleted (best of " << kCompactionRepetitions
        << " runs):\n";
    const auto* compacted = results.find("compaction");
    const auto* fullRead = results.find(kFullTableRead);
    // Without both results there is no ratio, so the line reads not measured.
    if (!compacted || !fullRead) {
        table.line("compaction", "not measured");
        return;
    }
    // The ratio is compaction time over full-read time: 900 ms against 300 ms prints 3.00.
    table.line("compaction (no target)", "%9.1f ms   %s %9.1f ms   ratio %5.2f", compacted->milliseconds,
               padded("full-table read", kFloorWidth).c_str(), fullRead->milliseconds,
               compacted->milliseconds / fullRead->milliseconds);
    table.line("", "(data file %.1f MB -> %.1f MB)", counter(compacted, "before_MB"), counter(compacted, "after_MB"));
    out.flush();
}

}  // namespace bench
