#include "SearchBenchmarks.h"

#include "BenchNotebook.h"
#include "Session.h"
#include "StoreBenchmarks.h"
#include "SummaryReporter.h"
#include "SummaryTable.h"
#include "Timing.h"

#include "store/notebook/EntrySearch.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

namespace {

using store::schema::kEntriesTable;
namespace entries = store::schema::entries;

// The group a search inside a group is run in.
constexpr int kGroup = 7;

// A word as typed into the search box, and as the texts hold it. The Latin
// word is typed in another letter case, so that its search has to fold case;
// the floors look for the word as held, which finds the same entries.
struct Word {
    const char* name;
    const char* typed;
    const char* held;
};
constexpr Word kLatin{"latin", kMixedCaseWord, kLatinWord};
constexpr Word kChinese{"chinese", kChineseWord, kChineseWord};
constexpr Word kWords[] = {kLatin, kChinese};

// The window's own filter texts and statements.
using store::entrysearch::markFilter;

QString groupFilter()
{
    return store::entrysearch::groupFilter(kGroup);
}

// As the window marks: the marks written, and taken into the view.
void markMatches(store::TableView& view, const QString& text)
{
    store::entrysearch::markMatches(view, kGroup, text);
}

using Field = store::entrysearch::Field;

struct SearchKind {
    const char* name;
    const char* label;
    bool inGroup;
    Field field;
};
constexpr SearchKind kKinds[] = {
    {"all_title", "under 全部, 标题", false, Field::Title},
    {"all_text", "under 全部, 内容", false, Field::Text},
    {"all_both", "under 全部, 综合", false, Field::Both},
    {"group_title", "in a group, 标题", true, Field::Title},
    {"group_text", "in a group, 内容", true, Field::Text},
};

QString filterFor(const SearchKind& kind, const Word& typed)
{
    return store::entrysearch::searchFilter(kind.inGroup ? std::optional<qint64>(kGroup) : std::nullopt, kind.field,
                                            QString::fromUtf8(typed.typed));
}

// Each entry's group, title and text, where the session's view holds them:
// what the floors scan.
struct Columns {
    std::vector<qint64> groups;
    std::vector<std::string_view> titles;
    std::vector<std::string_view> texts;
};

std::shared_ptr<Columns> columnsOf(const store::TableView& view)
{
    auto columns = std::make_shared<Columns>();
    const int group = view.columnIndex(entries::kGroup);
    const int title = view.columnIndex(entries::kTitle);
    const int text = view.columnIndex(entries::kText);
    const auto bytes = [&](int row, int column) {
        // A copy of a cell shares its bytes with the view, which keeps them
        // while it stays open.
        const store::Value cell = view.displayValue(row, column);
        return cell.utf8();
    };
    for (int row = 0; row < view.displayRowCount(); ++row) {
        columns->groups.push_back(view.displayValue(row, group).toInteger());
        columns->titles.push_back(bytes(row, title));
        columns->texts.push_back(bytes(row, text));
    }
    return columns;
}

// The search as the window runs it: the view lists the group (or everything)
// and is given the search's filter.
void search(benchmark::State& state, Session* session, QString shown, QString filter)
{
    store::TableView& view = session->entries;
    view.setFilter(shown);
    int rows = 0;
    for (auto _ : state) {
        view.setFilter(filter);
        state.PauseTiming();
        rows = view.rowCount();
        view.setFilter(shown);
        state.ResumeTiming();
    }
    view.setFilter(QString());
    state.counters["rows"] = rows;
}

// The floor of a search: a plain byte search of the same columns of the same
// entries, for the word as the texts hold it.
void findScan(benchmark::State& state, std::shared_ptr<Columns> columns, SearchKind kind, Word held)
{
    const std::string word = held.held;
    const bool titles = kind.field != Field::Text, texts = kind.field != Field::Title;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (std::size_t i = 0; i < columns->groups.size(); ++i) {
            if (kind.inGroup && columns->groups[i] != kGroup)
                continue;
            if ((titles && columns->titles[i].find(word) != std::string_view::npos)
                || (texts && columns->texts[i].find(word) != std::string_view::npos))
                ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The combined search inside a group, on a view of its own: the session's
// view must stay open for the scans of the floors.
void combinedSearch(benchmark::State& state, Session* session)
{
    store::TableView view(session->connection, kEntriesTable);
    view.setFilter(groupFilter());
    view.open();
    int rows = 0;
    for (auto _ : state) {
        markMatches(view, QString::fromUtf8(kLatin.typed));
        view.setFilter(markFilter());
        state.PauseTiming();
        rows = view.rowCount();
        view.setFilter(groupFilter());
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// A change of the first listed entry stored while the mark filter is in
// force; the post renews the marks. The entry gets its text back afterwards.
void postUnderMarks(benchmark::State& state, Session* session)
{
    store::TableView view(session->connection, kEntriesTable);
    view.setFilter(groupFilter());
    view.open();
    markMatches(view, QString::fromUtf8(kLatin.typed));
    view.setFilter(markFilter());
    if (view.rowCount() == 0) {
        state.SkipWithError("no entry of the group holds the word");
        return;
    }
    const QString& column = entries::kText;
    const QString original = view.asText(column);
    // What follows a post while the mark filter is in force: the marks
    // renewed, the sort kept, the same row number current again.
    view.setAfterPost([&] { store::entrysearch::renewMarks(view, kGroup, QString::fromUtf8(kLatin.typed)); });
    bool changed = false;
    for (auto _ : state) {
        changed = !changed;
        view.edit();
        view.setValue(column, changed ? original + QStringLiteral("。") : original);
        view.post();
    }
    state.counters["rows"] = view.rowCount();
    view.setAfterPost({});
    if (changed) {
        view.edit();
        view.setValue(column, original);
        view.post();
    }
}

std::string searchName(const SearchKind& kind, const Word& word)
{
    return "search_" + std::string(kind.name) + "_" + word.name;
}

std::string floorName(const SearchKind& kind, const Word& word)
{
    return "find_" + std::string(kind.name) + "_" + word.name;
}

}  // namespace

void registerSearchBenchmarks(Session& session)
{
    const std::shared_ptr<Columns> columns = columnsOf(session.entries);
    for (const Word& word : kWords) {
        for (const SearchKind& kind : kKinds) {
            timed(benchmark::RegisterBenchmark(floorName(kind, word).c_str(), findScan, columns, kind, word));
            timed(benchmark::RegisterBenchmark(searchName(kind, word).c_str(), search, &session,
                                               kind.inGroup ? groupFilter() : QString(), filterFor(kind, word)));
        }
    }
    timed(benchmark::RegisterBenchmark("search_group_both", combinedSearch, &session));
    timed(benchmark::RegisterBenchmark("post_under_marks", postUnderMarks, &session));
}

void printSearchSummary(std::ostream& out, const SummaryReporter& results)
{
    SummaryTable table(out);
    for (const Word& word : kWords) {
        out << "\nSearch for \"" << word.typed << "\" (the texts hold \"" << word.held
            << "\"; no title holds it), \"in a group\" is group " << kGroup << ":\n";
        for (const SearchKind& kind : kKinds) {
            const auto* measured = results.find(searchName(kind, word));
            const auto* floor = results.find(floorName(kind, word));
            table.ratio(kind.label, measured, "find", floor, 4.0);
            if (measured && floor)
                table.line("", "%9.0f rows %s %9.0f rows", counter(measured, "rows"),
                           padded("", kFloorWidth).c_str(), counter(floor, "rows"));
        }
    }
    out << "\nThe combined search in group " << kGroup << " for \"" << kLatin.typed
        << "\", as the window runs it (both statements in one transaction, the marks taken into the view, the mark filter):\n";
    const auto* fullRead = results.find(kFullTableRead);
    const auto* combined = results.find("search_group_both");
    table.ratio("in a group, 综合 (marks + list)", combined, "full-table read", fullRead, 0.10);
    if (combined)
        table.line("", "%9.0f rows", counter(combined, "rows"));
    table.ratio("a post under the mark filter", results.find("post_under_marks"), "full-table read", fullRead,
                0.10);
    out.flush();
}

}  // namespace bench
