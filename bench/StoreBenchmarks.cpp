#include "StoreBenchmarks.h"

#include "BenchNotebook.h"
#include "EveryCell.h"
#include "ProcessMemory.h"
#include "Session.h"
#include "SummaryReporter.h"
#include "SummaryTable.h"
#include "Timing.h"

#include "store/notebook/EntrySearch.h"
#include "store/notebook/NotebookCheck.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace bench {

namespace {

using store::sqlite::quoted;
namespace entries = store::schema::entries;

// A search: the word as typed into the filter, and as the texts hold it. The
// floor of a search is a plain find of the word as held, which finds the same
// rows; a plain find of a word typed in another case finds none of them.
struct Search {
    const char* name;
    const char* typed;
    const char* held;
};
constexpr Search kSearches[] = {
    {"latin", kLatinWord, kLatinWord},
    {"chinese", kChineseWord, kChineseWord},
    {"mixed_case", kMixedCaseWord, kLatinWord},
};

QString likeFilter(const char* word)
{
    return store::entrysearch::containsFilter(store::schema::entries::kText, QString::fromUtf8(word));
}

void openView(benchmark::State& state, Session* session)
{
    int rows = 0;
    for (auto _ : state) {
        store::TableView view(session->connection, store::schema::kEntriesTable);
        view.open();
        state.PauseTiming();
        rows = view.rowCount();
        view.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// What the engine itself costs (readEveryCell), with the SELECT as the open
// runs it (`fromRow`) or plain.
void rawSelect(benchmark::State& state, Session* session, bool fromRow)
{
    int rows = 0;
    for (auto _ : state) {
        std::uint64_t sink = 0;
        rows = readEveryCell(session->connection.handle(), sink, fromRow);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["rows"] = rows;
}

// What the open checks besides reading the rows: that the file holds the
// notebook's tables, its length against the pages it counts, and its
// identity (one stat), for noticing later that another file took its place.
void openChecks(benchmark::State& state, Session* session)
{
    sqlite3* db = session->connection.handle();
    for (auto _ : state) {
        store::requireNotebookTables(db, session->notebook);
        benchmark::DoNotOptimize(store::missingEnd(db, session->notebook));
        benchmark::DoNotOptimize(session->connection.fileFate());
    }
}

// A filter over every entry; the view goes back to no filter outside the timing.
void filterView(benchmark::State& state, Session* session, QString filter)
{
    int rows = 0;
    for (auto _ : state) {
        session->entries.setFilter(filter);
        state.PauseTiming();
        rows = session->entries.rowCount();
        session->entries.setFilter(QString());
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The floor of a like filter: a plain byte search of the same texts where the
// view holds them (std::string_view::find is the search of std::string::find).
void findScan(benchmark::State& state, Session* session, std::string word)
{
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const std::string_view text : session->texts)
            rows += text.find(word) != std::string_view::npos ? 1 : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void sortView(benchmark::State& state, Session* session)
{
    for (auto _ : state) {
        session->entries.setSort(QStringLiteral("标题 ASC"));
        state.PauseTiming();
        session->entries.setSort(QString());
        state.ResumeTiming();
    }
    state.counters["rows"] = session->entries.rowCount();
}

// Runs in a process of its own, so that nothing else this run holds counts.
void viewMemory(benchmark::State& state, Session* session)
{
    ViewMemory m;
    for (auto _ : state)
        m = measureViewMemory(session->notebook);
    state.counters["before_MB"] = double(m.before) / 1e6;
    state.counters["peak_MB"] = double(m.peak) / 1e6;
    state.counters["text_MB"] = double(m.text) / 1e6;
    state.counters["rows"] = double(m.rows);
}

}  // namespace

void registerStoreBenchmarks(Session& session)
{
    timed(benchmark::RegisterBenchmark(kFullTableRead, rawSelect, &session, false));
    timed(benchmark::RegisterBenchmark("open_select_from_row", rawSelect, &session, true));
    timed(benchmark::RegisterBenchmark("open_view", openView, &session));
    // Far below a millisecond: many calls, the time of one.
    timed(benchmark::RegisterBenchmark("open_checks", openChecks, &session))
        ->Iterations(1000)
        ->Unit(benchmark::kMicrosecond);
    for (const Search& s : kSearches) {
        timed(benchmark::RegisterBenchmark(("find_" + std::string(s.name)).c_str(), findScan, &session,
                                           std::string(s.held)));
        timed(benchmark::RegisterBenchmark(("like_" + std::string(s.name)).c_str(), filterView, &session,
                                           likeFilter(s.typed)));
    }
    timed(benchmark::RegisterBenchmark("find_typed_mixed_case", findScan, &session, std::string(kMixedCaseWord)));
    timed(benchmark::RegisterBenchmark("group_filter", filterView, &session, store::entrysearch::groupFilter(7)));
    timed(benchmark::RegisterBenchmark("title_sort", sortView, &session));
    benchmark::RegisterBenchmark("view_memory", viewMemory, &session)->Unit(benchmark::kMillisecond)->Iterations(1);
}

void printSummary(std::ostream& out, const SummaryReporter& results, const Session& session)
{
    const double rows = session.entries.rowCount();
    const double per100k = rows > 0 ? 100000.0 / rows : 0;
    out << "\nSummary: " << int(rows) << " entries, " << double(session.textBytes) / 1e6 << " MB of text, data file "
        << double(QFileInfo(session.notebook).size()) / 1e6 << " MB; times are the best of " << kRepetitions
        << " runs.\n";
    SummaryTable table(out);
    const auto* rawRead = results.find(kFullTableRead);
    const auto* open = results.find("open_view");
    table.ratio("open entries view (TableView::open)", open, "raw SELECT", rawRead, 1.3);
    table.ratio("raw SELECT from a rowid (the open's)", results.find("open_select_from_row"), "raw SELECT", rawRead,
                1.1);
    if (const auto* checks = results.find("open_checks"); checks && open)
        table.line("open-time checks of the file", "%9.3f ms   %s %9.1f ms   share %.4f %%", checks->milliseconds,
                   padded("open entries view", kFloorWidth).c_str(), open->milliseconds,
                   100.0 * checks->milliseconds / open->milliseconds);
    for (const Search& s : kSearches) {
        const auto* like = results.find("like_" + std::string(s.name));
        const auto* find = results.find("find_" + std::string(s.name));
        table.ratio("内容 like %" + std::string(s.typed) + "%", like, "find " + std::string(s.held), find, 4.0);
        if (like && find)
            table.line("", "%9.0f rows %s %9.0f rows", counter(like, "rows"), padded("", kFloorWidth).c_str(),
                       counter(find, "rows"));
    }
    if (const auto* typed = results.find("find_typed_mixed_case"))
        table.line("", "(a plain find of \"%s\" as typed: %.1f ms and %.0f rows; it keeps letter case, and its "
                       "first letter hardly occurs in the text)",
                   kMixedCaseWord, typed->milliseconds, counter(typed, "rows"));
    if (const auto* group = results.find("group_filter"))
        table.line("group filter 分组='7'", "%9.1f ms per 100,000 rows (%.0f rows kept)",
                   group->milliseconds * per100k, counter(group, "rows"));
    if (const auto* sort = results.find("title_sort"))
        table.line("title sort 标题 ASC", "%9.1f ms per 100,000 rows", sort->milliseconds * per100k);
    if (const auto* memory = results.find("view_memory")) {
        const double peak = counter(memory, "peak_MB"), text = counter(memory, "text_MB");
        const double r = text > 0 ? peak / text : 0;
        table.line("peak memory, entries view open", "%9.1f MB   %s %9.1f MB   ratio %5.2f  (target <= 2.0: %s)",
                   peak, padded("text held", kFloorWidth).c_str(), text, r, r <= 2.0 ? "met" : "MISSED");
        table.line("", "(%.1f MB of it before connecting)", counter(memory, "before_MB"));
    }
    out.flush();
}

}  // namespace bench
