// The benchmark of 墨笺锦匣's store, searches, compaction and the editor's
// search highlights:
//   mjjx-bench [--notebook=<data file>] [--start_rounds=<n>] [Google Benchmark options]
// Generates the notebook on first use (kept in the build folder), runs every
// measurement once and prints a summary of the figures against their floors.
// The editor's and the matcher's benchmarks need no notebook: a filter that
// selects only them (--benchmark_filter=highlight... or matcher...) neither
// generates nor opens one. The whole program's start (--benchmark_filter=start)
// launches the program and its floors in processes of their own, under Xvfb,
// for --start_rounds rounds (7 unless given). The window's benchmarks on very
// long entries (--benchmark_filter=large_entry...) make notebooks of their own.

#include "BenchNotebook.h"
#include "CompactionBenchmark.h"
#include "HighlightBenchmarks.h"
#include "LargeEntryBenchmarks.h"
#include "MatcherBenchmarks.h"
#include "PlainFilesBenchmark.h"
#include "ProcessMemory.h"
#include "SearchBenchmarks.h"
#include "Session.h"
#include "StartBenchmark.h"
#include "StoreBenchmarks.h"
#include "SummaryReporter.h"

#include "store/engine/DataError.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The memory probe is started as a process of its own, without widgets.
    if (argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0) {
        QCoreApplication app(argc, argv);
        return bench::runMemoryProbe(QString::fromLocal8Bit(argv[2]));
    }
    // The editor's benchmarks paint a real editor; they need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QString notebook = QStringLiteral(MJJX_BENCH_NOTEBOOK);
    int startRounds = bench::kStartRounds;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--notebook=", 11) == 0)
            notebook = QString::fromLocal8Bit(argv[i] + 11);
        else if (std::strncmp(argv[i], "--start_rounds=", 15) == 0)
            startRounds = std::max(1, std::atoi(argv[i] + 15));
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    try {
        bench::registerHighlightBenchmarks();
        bench::registerMatcherBenchmarks();
        bench::registerLargeEntryBenchmarks(notebook.toStdString());
        std::optional<bench::Session> session;
        const std::string filter = benchmark::GetBenchmarkFilter();
        if (!bench::selectsOnlyHighlightBenchmarks(filter) && !bench::selectsOnlyMatcherBenchmarks(filter)
            && !bench::selectsOnlyStartBenchmark(filter) && !bench::selectsOnlyLargeEntryBenchmarks(filter)) {
            bench::ensureNotebook(notebook);
            session.emplace(notebook);
            bench::registerStoreBenchmarks(*session);
            bench::registerSearchBenchmarks(*session);
            bench::registerCompactionBenchmark(*session);
            bench::registerPlainFilesBenchmarks(*session);
        }
        bench::registerStartBenchmark(notebook, startRounds);
        bench::SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (session) {
            bench::printSummary(std::cout, reporter, *session);
            bench::printSearchSummary(std::cout, reporter);
            bench::printCompactionSummary(std::cout, reporter);
            bench::printPlainFilesSummary(std::cout, reporter);
        }
        bench::printHighlightSummary(std::cout, reporter);
        bench::printMatcherSummary(std::cout, reporter);
        bench::printStartSummary(std::cout);
        bench::printLargeEntrySummary(std::cout, reporter);
    } catch (const store::DataError& e) {
        std::fprintf(stderr, "mjjx-bench: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mjjx-bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
