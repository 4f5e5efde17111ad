/*
 * Times three ways of looking for a text that is not there, on one shared text of 1,048,576 "a":
 * the search's like pattern, the highlighter's find-all and QString::contains ignoring case. The
 * text, its UTF-8 bytes and the needle of 2,000 "a" and a "b" are built once, on first use, and
 * read by every benchmark. Each benchmark reports an error if its last run found anything. The
 * summary then sets the like and the highlights against QString::contains, each with a limit of 10
 * times it.
 */
#include "MatcherBenchmarks.h"

#include "SummaryReporter.h"
#include "SummaryTable.h"
#include "Timing.h"

#include "store/text/LikePattern.h"
#include "store/text/TextFinder.h"

#include <QString>

#include <string_view>

namespace bench {

namespace {

constexpr int kEntryBytes = 1024 * 1024;
constexpr int kRunInNeedle = 2000;
constexpr double kLimit = 10;

// The needle's "b" is nowhere in the text, so every match attempt runs far into the needle before
// it fails. The Latin "a" is one UTF-8 byte, so bytes is as long as text.
struct Pathological {
    QString text = QString(kEntryBytes, QLatin1Char('a'));
    QByteArray bytes = text.toUtf8();
    QString needle = QString(kRunInNeedle, QLatin1Char('a')) + QLatin1Char('b');

    // The view points into bytes, so it stays valid only while this object lives; the static in
    // pathological() keeps it for the whole program.
    std::string_view view() const { return std::string_view(bytes.constData(), std::size_t(bytes.size())); }
};

const Pathological& pathological()
{
    // A function-local static is built on the first call, so the text is made only when one of
    // these benchmarks runs.
    static const Pathological p;
    return p;
}

// The search: the entry's text against the filter's like pattern.
void searchLike(benchmark::State& state)
{
    const Pathological& p = pathological();
    // The result starts at "found", so the check below also fails when no run stored a result.
    bool found = true;
    for (auto _ : state) {
        // The pattern is built inside the loop, so the time includes making it as well as
        // matching.
        const auto pattern = store::LikePattern::fromParts({QString(), p.needle, QString()});
        found = pattern.matches(p.view());
        benchmark::DoNotOptimize(found);
    }
    if (found)
        state.SkipWithError("found a text that is not there");
}

// The editor's highlights: every place of the text in the entry.
void highlightAll(benchmark::State& state)
{
    const Pathological& p = pathological();
    std::size_t hits = 1;
    for (auto _ : state) {
        const store::TextFinder finder(p.needle);
        hits = finder.findAll(p.view()).size();
        benchmark::DoNotOptimize(hits);
    }
    if (hits != 0)
        state.SkipWithError("found a text that is not there");
}

// The floor: Qt's own search, ignoring case, on the same text.
void qtContains(benchmark::State& state)
{
    const Pathological& p = pathological();
    bool found = true;
    for (auto _ : state) {
        found = p.text.contains(p.needle, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
    }
    if (found)
        state.SkipWithError("found a text that is not there");
}

}  // namespace

void registerMatcherBenchmarks()
{
    timed(benchmark::RegisterBenchmark("matcher_pathological_like", searchLike));
    timed(benchmark::RegisterBenchmark("matcher_pathological_highlights", highlightAll));
    timed(benchmark::RegisterBenchmark("matcher_pathological_qt_contains", qtContains));
}

bool selectsOnlyMatcherBenchmarks(const std::string& filter)
{
    // A prefix test: "matcher_pathological_like" passes, but "matcher|search" does not, since the
    // alternative could select other benchmarks.
    return filter.rfind("matcher", 0) == 0 && filter.find('|') == std::string::npos;
}

void printMatcherSummary(std::ostream& out, const SummaryReporter& results)
{
    const auto* floor = results.find("matcher_pathological_qt_contains");
    const auto* like = results.find("matcher_pathological_like");
    const auto* highlights = results.find("matcher_pathological_highlights");
    // Nothing is printed when none of the three was measured.
    if (!floor && !like && !highlights)
        return;
    SummaryTable table(out);
    out << "\nThe matcher on 1 MB of \"a\", searched for " << kRunInNeedle << " \"a\" and a \"b\":\n";
    table.ratio("search (like)", like, "QString::contains", floor, kLimit);
    table.ratio("highlights (every place)", highlights, "QString::contains", floor, kLimit);
    out.flush();
}

}  // namespace bench
