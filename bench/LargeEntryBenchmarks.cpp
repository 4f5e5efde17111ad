#include "LargeEntryBenchmarks.h"

#include "ProcessMemory.h"
#include "SummaryReporter.h"
#include "SummaryTable.h"
#include "Timing.h"

#include "controls/DBEdit.h"
#include "controls/DBMemo.h"
#include "controls/SearchHighlighter.h"
#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/notebook/NotebookKey.h"
#include "store/files/DataFileCreation.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Transaction.h"
#include "windows/main/Unit_mjjx.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

using store::sqlite::quoted;
namespace entries = store::schema::entries;
namespace settings = store::schema::settings;

// Each run opens the window anew and shows entries of megabytes: few runs.
constexpr int kRuns = 3;
constexpr int kLongEntries = 300;
constexpr qint64 kLongEntryBytes = 1024 * 1024;
constexpr qint64 kHugeEntryBytes = 50LL * 1024 * 1024;
constexpr int kSmallEntries = 100;
// The group of the long entries; 0 lists every entry.
constexpr int kGroup = 1;

// Two searches that mark different entries, so that each one changes marks:
// the first word in every tenth entry, the second in the entries between.
// The Latin word is typed in another letter case than the texts hold it.
const char* const kHeldWords[] = {"notebook", "锦匣"};
const char* const kTypedWords[] = {"NoteBook", "锦匣"};

QString notebookBeside(const std::string& notebook, const char* name)
{
    return QFileInfo(QString::fromStdString(notebook)).dir().filePath(QString::fromLatin1(name));
}

// About `bytes` of UTF-8 in lines of Chinese with Latin words (about 95
// bytes a line); `word`, when given, goes into the middle of every
// `every`-th line, starting with line every / 2.
QString lines(qint64 bytes, const char* word = nullptr, int every = 0)
{
    QString text;
    qint64 made = 0;
    for (int line = 0; made < bytes; ++line) {
        QString next = QStringLiteral("第%1行：今天整理了会议记录和读书笔记，顺便看了 Qt 的文档与 examples。\n").arg(line);
        if (word && line % every == every / 2)
            next.insert(next.size() / 2, QString::fromUtf8(word));
        made += next.toUtf8().size();
        text += next;
    }
    return text;
}

// Makes the notebook at `path` unless it is there: the groups 全部 and 长文,
// the entries `fill` writes, and settings that open the window on `group`,
// searching 综合. A partly written file never takes the final name.
template <typename Fill>
void ensureNotebook(const QString& path, Fill fill)
{
    if (QFileInfo::exists(path))
        return;
    std::printf("notebook: generating %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    store::createDataFile(partial);
    {
        store::NotebookConnection connection;
        connection.setConnectionText(store::connectionTextFor(partial));
        connection.connect();
        store::Transaction transaction(connection);
        store::sqlite::Statement(connection.handle(),
                                 QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, '长文')")
                                     .arg(quoted(store::schema::kGroupsTable), quoted(store::schema::groups::kId),
                                          quoted(store::schema::groups::kName)))
            .step();
        store::sqlite::Statement insert(connection.handle(),
                                        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?1, 0, ?2, ?3)")
                                            .arg(quoted(store::schema::kEntriesTable), quoted(entries::kGroup),
                                                 quoted(entries::kMark), quoted(entries::kTitle),
                                                 quoted(entries::kText)));
        fill([&](int group, const QString& title, const QString& text) {
            insert.bind(1, store::Value(group));
            insert.bind(2, store::Value(title));
            insert.bind(3, store::Value(text));
            insert.step();
            insert.reset();
        });
        transaction.commit();
    }
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot rename the generated notebook into place");
}

QString longEntriesNotebook(const std::string& notebook)
{
    const QString path = notebookBeside(notebook, "notebook-300-entries-of-1mb.dat");
    ensureNotebook(path, [](auto add) {
        for (int i = 0; i < kLongEntries; ++i) {
            const char* word = i % 10 == 0 ? kHeldWords[0] : i % 10 == 5 ? kHeldWords[1] : nullptr;
            add(kGroup, QStringLiteral("长文%1").arg(i), lines(kLongEntryBytes, word, 10000));
        }
    });
    return path;
}

QString hugeEntryNotebook(const std::string& notebook)
{
    const QString path = notebookBeside(notebook, "notebook-50mb-entry.dat");
    ensureNotebook(path, [](auto add) {
        for (int i = 0; i < kSmallEntries; ++i) {
            add(kGroup, QStringLiteral("短文%1").arg(i), lines(2000));
            // The long one in the middle: the list starts on a short one.
            if (i == kSmallEntries / 2)
                add(kGroup, QStringLiteral("五十兆"), lines(kHugeEntryBytes, kHeldWords[0], 8));
        }
    });
    return path;
}

// The window opens on `group` searching 综合, with no search text, as a
// user left it.
void resetSettings(const QString& path, int group)
{
    store::NotebookConnection connection;
    connection.setConnectionText(store::connectionTextFor(path));
    connection.connect();
    store::sqlite::Statement update(connection.handle(),
                                    QStringLiteral("UPDATE %1 SET %2 = ?1, %3 = '综合', %4 = '', %5 = 0")
                                        .arg(quoted(store::schema::kSettingsTable), quoted(settings::kGroup),
                                             quoted(settings::kSearchField), quoted(settings::kSearchText),
                                             quoted(settings::kRowOffset)));
    update.bind(1, store::Value(group));
    update.step();
}

// Until the user sees it: painted, and nothing left to do.
void settle(TForm_mjjx& window)
{
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

std::unique_ptr<TForm_mjjx> openWindow(const QString& path, int group)
{
    resetSettings(path, group);
    auto window = std::make_unique<TForm_mjjx>(path);
    window->FormCreate();
    window->show();
    settle(*window);
    return window;
}

void typeKey(QWidget* into, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(into, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(into, &release);
}

// Typed into the search box, then Enter: the list shows the result and the
// editor its first entry, with the search's highlights.
void search(TForm_mjjx& window, const char* typed)
{
    window.DBEdit_ssnr->setText(QString::fromUtf8(typed));
    typeKey(window.DBEdit_ssnr, Qt::Key_Return);
    settle(window);
}

// A character typed in the middle of the shown text (not timed), then Ctrl+S (timed).
double typeAndSave(TForm_mjjx& window)
{
    QTextCursor cursor = window.DBMemo_nr->textCursor();
    cursor.setPosition(window.DBMemo_nr->document()->characterCount() / 2);
    window.DBMemo_nr->setTextCursor(cursor);
    typeKey(window.DBMemo_nr, Qt::Key_unknown, QStringLiteral("字"));
    settle(window);
    QElapsedTimer clock;
    clock.start();
    window.menu_bc->trigger();
    settle(window);
    return double(clock.elapsed());
}

// In the group of 300 entries of 1 MB: a combined search (each run looks for
// the word the last one did not), then a save in its result.
void longEntries(benchmark::State& state, std::string notebook)
{
    const QString path = longEntriesNotebook(notebook);
    double searchMs = 0, saveMs = 0;
    int rows = 0;
    for (auto _ : state) {
        auto window = openWindow(path, kGroup);
        search(*window, kTypedWords[1]);
        QElapsedTimer clock;
        clock.start();
        search(*window, kTypedWords[0]);
        searchMs = double(clock.elapsed());
        rows = window->ADOTable_mjjx.rowCount();
        saveMs = typeAndSave(*window);
        // The entry gets its text back, as the next run expects it.
        typeKey(window->DBMemo_nr, Qt::Key_Backspace);
        window->menu_bc->trigger();
        settle(*window);
    }
    state.counters["search_ms"] = searchMs;
    state.counters["save_ms"] = saveMs;
    state.counters["rows"] = rows;
}

// The entry of 50 MB among 100 short ones, all listed under 全部: a combined
// search finds it alone and shows it, then a save after a key typed into it.
void hugeEntry(benchmark::State& state, std::string notebook)
{
    const QString path = hugeEntryNotebook(notebook);
    double searchMs = 0, saveMs = 0, shownPeakOverText = 0, peakOverText = 0;
    qint64 characters = 0;
    for (auto _ : state) {
        auto window = openWindow(path, 0);
        const std::int64_t before = residentBytes();
        resetPeakResident();
        QElapsedTimer clock;
        clock.start();
        search(*window, kTypedWords[0]);
        searchMs = double(clock.elapsed());
        characters = window->DBMemo_nr->document()->characterCount() - 1;
        const double textBytes = double(characters) * 2;
        shownPeakOverText = double(peakResidentBytes() - before) / textBytes;
        saveMs = typeAndSave(*window);
        peakOverText = double(peakResidentBytes() - before) / textBytes;
        typeKey(window->DBMemo_nr, Qt::Key_Backspace);
        window->menu_bc->trigger();
        settle(*window);
    }
    state.counters["search_ms"] = searchMs;
    state.counters["save_ms"] = saveMs;
    state.counters["text_MB"] = double(characters) * 2 / 1e6;
    state.counters["shown_peak_over_text"] = shownPeakOverText;
    state.counters["peak_over_text"] = peakOverText;
}

}  // namespace

void registerLargeEntryBenchmarks(const std::string& notebook)
{
    timed(benchmark::RegisterBenchmark("large_entry_1mb_group", longEntries, notebook), kRuns);
    timed(benchmark::RegisterBenchmark("large_entry_50mb", hugeEntry, notebook), kRuns);
}

bool selectsOnlyLargeEntryBenchmarks(const std::string& filter)
{
    return filter.rfind("large_entry", 0) == 0 && filter.find('|') == std::string::npos;
}

void printLargeEntrySummary(std::ostream& out, const SummaryReporter& results)
{
    const auto* group = results.find("large_entry_1mb_group");
    const auto* huge = results.find("large_entry_50mb");
    if (!group && !huge)
        return;
    SummaryTable table(out);
    out << "\nThe notebook window on very long entries (the last of " << kRuns << " runs):\n";
    if (group) {
        table.line("300 × 1 MB, 综合 search in the group", "%9.1f ms   (%.0f entries found)",
                   counter(group, "search_ms"), counter(group, "rows"));
        table.line("300 × 1 MB, Ctrl+S in the result", "%9.1f ms", counter(group, "save_ms"));
    }
    if (huge) {
        table.line("50 MB, 综合 search under 全部", "%9.1f ms", counter(huge, "search_ms"));
        table.line("50 MB, Ctrl+S after a key typed", "%9.1f ms", counter(huge, "save_ms"));
        table.line("50 MB, peak memory over the text", "%9.2f x  (%.1f MB of text, shown; target <= 4: %s)",
                   counter(huge, "shown_peak_over_text"), counter(huge, "text_MB"),
                   counter(huge, "shown_peak_over_text") <= 4 ? "met" : "MISSED");
        table.line("50 MB, the same with the save", "%9.2f x", counter(huge, "peak_over_text"));
    }
    out.flush();
}

}  // namespace bench
