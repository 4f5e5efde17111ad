#include "PlainFilesBenchmark.h"

#include "Session.h"
#include "StoreBenchmarks.h"
#include "SummaryReporter.h"
#include "SummaryTable.h"
#include "Timing.h"

#include "store/files/DailyBackup.h"
#include "store/notebook/NotebookKey.h"
#include "store/files/NotebookExport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {

// Each run writes 100,000 files, and removing them takes as long again: few runs.
constexpr int kExportRepetitions = 3;
// The export may take this many times as long as one raw full-table read.
constexpr double kExportLimit = 3.0;

// A folder of its own beside the notebook, on the same disk.
QString scratchFolder(const QString& notebook, const char* name)
{
    return QFileInfo(notebook).dir().filePath(QString::fromLatin1(name));
}

void syncDisk(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0)
        throw std::runtime_error("cannot force the disk's writes");
    ::close(fd);
}

void exportNotebook(benchmark::State& state, Session* session)
{
    const QString folder = scratchFolder(session->notebook, "export-bench");
    qint64 files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot make the folder of the export");
        // The last run's files are gone from the disk too, so that each run
        // starts alike; the export itself forces nothing to the disk.
        syncDisk(folder);
        state.ResumeTiming();
        files = store::exportNotebook(session->connection, folder).entries;
    }
    QDir(folder).removeRecursively();
    state.counters["files"] = double(files);
}

void dailyBackup(benchmark::State& state, Session* session)
{
    // A notebook path in a folder of its own, so that its backups go there:
    // the copy reads the benchmark's notebook through a link.
    const QString folder = scratchFolder(session->notebook, "backup-bench");
    const QString linked = folder + QStringLiteral("/mjjx.dat");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder) || !QFile::link(QFileInfo(session->notebook).absoluteFilePath(), linked))
            throw std::runtime_error("cannot prepare the folder of the backup");
        state.ResumeTiming();
        store::backUpOncePerDay(linked, store::dataPassword(), QDate::currentDate());
    }
    QDir(folder).removeRecursively();
}

}  // namespace

void registerPlainFilesBenchmarks(Session& session)
{
    timed(benchmark::RegisterBenchmark("export_plain_files", exportNotebook, &session), kExportRepetitions);
    timed(benchmark::RegisterBenchmark("daily_backup", dailyBackup, &session), kExportRepetitions);
}

void printPlainFilesSummary(std::ostream& out, const SummaryReporter& results)
{
    SummaryTable table(out);
    out << "\nPlain files and backups (best of " << kExportRepetitions << " runs):\n";
    table.ratio("export, a file per entry", results.find("export_plain_files"), "full-table read",
                results.find(kFullTableRead), kExportLimit);
    const auto* backup = results.find("daily_backup");
    const auto* fullRead = results.find(kFullTableRead);
    if (backup && fullRead)
        table.line("daily backup (no target)", "%9.1f ms   %s %9.1f ms   ratio %5.2f", backup->milliseconds,
                   padded("full-table read", kFloorWidth).c_str(), fullRead->milliseconds,
                   backup->milliseconds / fullRead->milliseconds);
    else
        table.line("daily backup", "not measured");
    out.flush();
}

}  // namespace bench
