#include "HighlightBenchmarks.h"

#include "BenchNotebook.h"
#include "SummaryReporter.h"
#include "SummaryTable.h"
#include "Timing.h"

#include "ProcessMemory.h"

#include "controls/SearchHighlighter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>


namespace bench {

namespace {

constexpr int kEntryBytes = 3 * 1024 * 1024;
constexpr qint64 kHugeEntryBytes = 50LL * 1024 * 1024;
// Every eighth line holds the word, in one of these letter cases; the search
// is typed in yet another.
const char* const kForms[] = {"notebook", "NoteBook", "NOTEBOOK", "noteBOOK"};
const char* const kTyped = "nOTEBOOk";
constexpr int kKeystrokes = 20;

struct Entry {
    QString text;
    int bytes = 0;
};

// About `size` bytes of UTF-8 in lines of Chinese with Latin words.
Entry makeEntry(qint64 size)
{
    Entry e;
    QStringList lines;
    for (int line = 0; e.bytes < size; ++line) {
        QString text = QStringLiteral("第%1行：今天整理了会议记录和读书笔记，顺便看了 Qt 的文档与 examples。").arg(line);
        if (line % 8 == 0)
            text.insert(text.size() / 2, QString::fromLatin1(kForms[(line / 8) % 4]));
        e.bytes += int(text.toUtf8().size()) + 1;
        lines << text;
    }
    e.text = lines.join(QLatin1Char('\n'));
    return e;
}

const Entry& bigEntry()
{
    static const Entry entry = makeEntry(kEntryBytes);
    return entry;
}

// The entry of 50 MB a user once stored; made only when its benchmarks run.
const Entry& hugeEntry()
{
    static const Entry entry = makeEntry(kHugeEntryBytes);
    return entry;
}

// The editor as the notebook window has it, with a highlighter that has the
// search's text or none.
struct Editor {
    explicit Editor(bool highlighted)
    {
        editor.resize(507, 529);
        editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor.show();
        if (highlighted)
            highlighter->setSearchText(QString::fromLatin1(kTyped));
        settle();
    }

    // Until the user sees it: painted, and nothing left to do.
    void settle()
    {
        editor.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    QPlainTextEdit editor;
    SearchHighlighter* highlighter = new SearchHighlighter(&editor);
};

// The search gives the editor, which shows the entry, the text to highlight.
void highlightSearch(benchmark::State& state)
{
    Editor e(false);
    e.editor.setPlainText(bigEntry().text);
    e.settle();
    for (auto _ : state) {
        e.highlighter->setSearchText(QString::fromLatin1(kTyped));
        e.highlighter->revealFirst();
        e.settle();
    }
    state.counters["occurrences"] = double(e.highlighter->occurrences().size());
    state.counters["bytes"] = bigEntry().bytes;
}

// The user moves to the entry: the editor shows it and brings its first
// occurrence into view.
void showEntry(benchmark::State& state, bool highlighted)
{
    Editor e(highlighted);
    for (auto _ : state) {
        e.editor.setPlainText(bigEntry().text);
        e.highlighter->revealFirst();
        e.settle();
    }
    state.counters["occurrences"] = double(e.highlighter->occurrences().size());
}

// Keys typed in the middle of the entry, each one painted.
void typeInEntry(benchmark::State& state, bool highlighted)
{
    Editor e(highlighted);
    e.editor.setPlainText(bigEntry().text);
    QTextCursor cursor(e.editor.document());
    cursor.setPosition(int(bigEntry().text.size() / 2));
    e.editor.setTextCursor(cursor);
    e.editor.centerCursor();
    e.settle();
    for (auto _ : state) {
        for (int i = 0; i < kKeystrokes; ++i) {
            e.editor.insertPlainText(QStringLiteral("字"));
            e.settle();
        }
    }
    state.counters["keystrokes"] = kKeystrokes;
}

// The 50 MB entry shown in the editor (with the search's highlights), then
// taken from it as a post takes it, then searched again. Resident memory is
// measured over the text's own size in memory (two bytes a character).
void showHugeEntry(benchmark::State& state)
{
    const Entry& entry = hugeEntry();
    const std::int64_t before = peakResidentBytes();
    double showMs = 0, collectMs = 0, highlightMs = 0;
    for (auto _ : state) {
        Editor e(true);
        QElapsedTimer clock;
        clock.start();
        e.editor.setPlainText(entry.text);
        e.highlighter->revealFirst();
        e.settle();
        showMs = double(clock.restart());
        const QString collected = e.editor.toPlainText();
        collectMs = double(clock.restart());
        benchmark::DoNotOptimize(collected.size());
        e.highlighter->setSearchText(QStringLiteral("锦匣"));
        e.highlighter->setSearchText(QString::fromLatin1(kTyped));
        e.settle();
        highlightMs = double(clock.elapsed());
    }
    state.counters["show_ms"] = showMs;
    state.counters["collect_ms"] = collectMs;
    state.counters["highlight_ms"] = highlightMs;
    state.counters["text_MB"] = double(entry.text.size()) * 2 / 1e6;
    state.counters["peak_over_text"] = double(peakResidentBytes() - before) / (double(entry.text.size()) * 2);
}

}  // namespace

void registerHighlightBenchmarks()
{
    timed(benchmark::RegisterBenchmark("highlight_huge_entry", showHugeEntry), 1);
    timed(benchmark::RegisterBenchmark("highlight_search", highlightSearch));
    timed(benchmark::RegisterBenchmark("highlight_show_entry", showEntry, true));
    timed(benchmark::RegisterBenchmark("highlight_show_entry_plain", showEntry, false));
    timed(benchmark::RegisterBenchmark("highlight_typing", typeInEntry, true));
    timed(benchmark::RegisterBenchmark("highlight_typing_plain", typeInEntry, false));
}

bool selectsOnlyHighlightBenchmarks(const std::string& filter)
{
    return filter.rfind("highlight", 0) == 0 && filter.find('|') == std::string::npos;
}

void printHighlightSummary(std::ostream& out, const SummaryReporter& results)
{
    const auto* search = results.find("highlight_search");
    const auto* shown = results.find("highlight_show_entry");
    const auto* shownPlain = results.find("highlight_show_entry_plain");
    const auto* typed = results.find("highlight_typing");
    const auto* typedPlain = results.find("highlight_typing_plain");
    SummaryTable table(out);
    if (const auto* huge = results.find("highlight_huge_entry")) {
        out << "\nAn entry of " << kHugeEntryBytes / (1024 * 1024) << " MB (" << counter(huge, "text_MB")
            << " MB in memory) in the editor:\n";
        table.line("shown, with highlights", "%9.1f ms", counter(huge, "show_ms"));
        table.line("taken from the editor by a post", "%9.1f ms", counter(huge, "collect_ms"));
        table.line("highlighted anew", "%9.1f ms", counter(huge, "highlight_ms"));
        table.line("peak memory over the text", "%9.2f x  (target <= 4: %s)", counter(huge, "peak_over_text"),
                   counter(huge, "peak_over_text") <= 4 ? "met" : "MISSED");
    }
    if (!search && !shown && !typed)
        return;
    out << "\nHighlights in the editor: an entry of " << bigEntry().bytes / 1024 << " KB with "
        << counter(search ? search : shown, "occurrences") << " occurrences of the word, searched as \"" << kTyped
        << "\":\n";
    if (search)
        table.line("highlight a search's text", "%9.1f ms   (target <= 50 ms: %s)", search->milliseconds,
                   search->milliseconds <= 50 ? "met" : "MISSED");
    else
        table.line("highlight a search's text", "not measured");
    // Beside the editor's own work of the same kind, which the highlights add to.
    if (shown && shownPlain)
        table.line("move to the entry", "%9.1f ms   the editor alone %9.1f ms", shown->milliseconds,
                   shownPlain->milliseconds);
    else
        table.line("move to the entry", "not measured");
    if (typed && typedPlain)
        table.line("one key typed", "%9.2f ms   the editor alone %9.2f ms", typed->milliseconds / kKeystrokes,
                   typedPlain->milliseconds / kKeystrokes);
    else
        table.line("one key typed", "not measured");
    out.flush();
}

}  // namespace bench
