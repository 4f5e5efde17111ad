/*
 * Times the whole program's start against two floors and prints what it found. measureStarts
 * builds seven subjects in order (the bare window, then a raw reader and the program for each
 * size), runs them in interleaved rounds on one virtual display, and keeps every counted start in
 * g_run. printStartSummary reads g_run afterwards and prints medians, the targets and the time at
 * each step of the start. g_run is the only link between the two, so the summary means something
 * only after the benchmark has run, and it prints nothing when the benchmark was filtered out.
 */
#include "StartBenchmark.h"

#include "BenchNotebook.h"
#include "ProgramStart.h"
#include "SummaryTable.h"
#include "VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// A label for subject names and the entry count passed to ensureNotebook; the size equal to
// kEntries is the caller's own notebook, not a file made beside it.
struct Size {
    const char* name;
    int entries;
};
constexpr Size kSizes[] = {{"1k", 1000}, {"10k", 10000}, {"100k", kEntries}};

// Used both as the bare subject's name and as the key the summary looks it up by, so the two
// cannot drift apart.
const char* const kBare = "bare Qt window";

// Every start of a subject, in the order measured.
struct Subject {
    std::string name;
    // False for a raw reader, which is timed to its end instead of waiting for a window on the
    // display.
    bool windowed = true;
    Launch launch;
    double fileMB = 0;
    // Only counted rounds land here, so its size is the number of rounds once a run succeeds.
    std::vector<StartFigures> starts;
};

// A non-empty error makes the summary print that error alone.
struct StartRun {
    std::vector<Subject> subjects;
    int rounds = 0;
    double loadBefore = 0, loadAfter = 0;
    std::string error;
};
// Reset at the start of each iteration by measureStarts and read later by printStartSummary.
StartRun g_run;

// Takes the first field of /proc/loadavg; load stays 0 when the file cannot be read.
double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// For the "1k" size and a largest notebook at /x/notebook.dat, this gives /x/notebook-1k.dat.
QString notebookOf(const QString& largest, const Size& size)
{
    if (size.entries == kEntries)
        return largest;
    const QFileInfo info(largest);
    return info.dir().filePath(QStringLiteral("notebook-%1.dat").arg(QString::fromLatin1(size.name)));
}

// The program beside its own copy of the notebook, as the portable build
// keeps it, in a home of its own: nothing of the user's is read or written.
// The day's backup is there already, so that none is made while the start is
// timed (it would run off the user-interface thread, after the window is up).
Launch programOn(const QString& notebook, const QString& folder)
{
    namespace fs = std::filesystem;
    const fs::path dir = folder.toStdString();
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "mjjx-backups");
    fs::copy_file(MJJX_BENCH_PROGRAM, dir / "mjjx.bin", fs::copy_options::overwrite_existing);
    fs::copy_file(notebook.toStdString(), dir / "mjjx.dat", fs::copy_options::overwrite_existing);
    // Backups for today and tomorrow, so a start timed after midnight also finds its day's backup;
    // a hard link makes it without copying the notebook.
    for (const QDate& day : {QDate::currentDate(), QDate::currentDate().addDays(1)}) {
        const fs::path backup =
            dir / "mjjx-backups" / ("mjjx-" + day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".dat");
        std::error_code linked;
        fs::create_hard_link(dir / "mjjx.dat", backup, linked);
        // When the link cannot be made, a file holding a single zero byte is written at the
        // backup's name instead.
        if (linked)
            std::ofstream(backup.string()).put('\0');
    }
    const std::string home = (dir / "home").string();
    // The program, no arguments, an environment whose HOME and XDG folders all lie under the
    // folder's own home, and the path of stderr.txt.
    return {(dir / "mjjx.bin").string(),
            {},
            {{"HOME", home},
             {"XDG_CONFIG_HOME", home + "/.config"},
             {"XDG_CACHE_HOME", home + "/.cache"},
             {"XDG_DATA_HOME", home + "/.local/share"}},
            (dir / "stderr.txt").string()};
}

std::vector<Subject> subjectsIn(const QString& largest, const QString& folder, const std::string& display)
{
    std::vector<Subject> subjects;
    // The bare window reads no notebook, so it has no arguments and a file size of 0.
    Subject bare{kBare, true, {MJJX_BENCH_BARE_WINDOW, {}, {}, (folder + QStringLiteral("/bare.txt")).toStdString()},
                 0, {}};
    subjects.push_back(bare);
    for (const Size& size : kSizes) {
        const QString notebook = notebookOf(largest, size);
        const double fileMB = double(QFileInfo(notebook).size()) / 1e6;
        // A raw reader gets the notebook's path as its only argument and is not windowed.
        Subject raw{std::string("raw read ") + size.name, false,
                    {MJJX_BENCH_RAW_READ,
                     {notebook.toStdString()},
                     {},
                     (folder + QStringLiteral("/raw-%1.txt").arg(QString::fromLatin1(size.name))).toStdString()},
                    fileMB,
                    {}};
        subjects.push_back(raw);
        Subject program{std::string("mjjx ") + size.name, true,
                        programOn(notebook, folder + QStringLiteral("/mjjx-%1").arg(QString::fromLatin1(size.name))),
                        fileMB,
                        {}};
        subjects.push_back(program);
    }
    // These are appended after each subject's own environment, so every subject, the bare window
    // included, gets the trace switch and the virtual display.
    for (Subject& s : subjects) {
        s.launch.environment.push_back({"MJJX_START_TRACE", "1"});
        s.launch.environment.push_back({"DISPLAY", display});
        // The benchmark itself runs offscreen; the programs on the X server.
        s.launch.environment.push_back({"QT_QPA_PLATFORM", "xcb"});
    }
    return subjects;
}

void measureStarts(benchmark::State& state, const QString& notebook, int rounds)
{
    for (auto _ : state) {
        // Cleared so that a failure leaves no figures from an earlier iteration behind.
        g_run = {};
        g_run.rounds = rounds;
        try {
            for (const Size& size : kSizes)
                ensureNotebook(notebookOf(notebook, size), size.entries);
            // The folder and the display live only for this attempt: the display is destroyed
            // first, which stops its server, and then the folder and the copies in it are removed.
            QTemporaryDir folder;
            if (!folder.isValid())
                throw std::runtime_error("no temporary folder");
            VirtualDisplay display;
            g_run.subjects = subjectsIn(notebook, folder.path(), display.name());
            g_run.loadBefore = loadAverage();
            // A first round brings the files into the system's cache and is
            // not counted; then the subjects take turns, each round starting
            // one further along, so that a slow moment of the machine falls
            // on all of them alike.
            const int n = int(g_run.subjects.size());
            // Round -1 is the warm-up.
            for (int round = -1; round < rounds; ++round) {
                for (int i = 0; i < n; ++i) {
                    // The rotation: with 7 subjects in round 2, turn 0 runs subject 2 and turn 5
                    // runs subject 0; the warm-up and round 0 both start at subject 0.
                    Subject& s = g_run.subjects[std::size_t((i + std::max(round, 0)) % n)];
                    StartFigures f = s.windowed ? startWindowed(s.launch, display) : runToEnd(s.launch);
                    if (round >= 0)
                        s.starts.push_back(std::move(f));
                }
            }
            g_run.loadAfter = loadAverage();
        } catch (const std::exception& e) {
            g_run.error = e.what();
            state.SkipWithError(e.what());
        }
    }
}

// Takes a copy so that it can sort; {4, 1, 3, 2} sorts to 1 2 3 4, m is 2, and the result is (2 +
// 3) / 2 = 2.5. Empty gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

template <class Take>
std::vector<double> each(const Subject& s, Take take)
{
    std::vector<double> values;
    for (const StartFigures& f : s.starts)
        values.push_back(take(f));
    return values;
}

// A linear search by name; null when the name is absent, as when subjects were never built.
const Subject* subject(const std::string& name)
{
    for (const Subject& s : g_run.subjects)
        if (s.name == name)
            return &s;
    return nullptr;
}

// A missing subject gives 0, which the target checks read as not measured through their "> 0"
// tests.
double medianReady(const Subject* s)
{
    return s ? median(each(*s, [](const StartFigures& f) { return f.ready; })) : 0;
}

// Only starts whose trace reported the step count; -1 when none did, which cell shows as "-".
double medianStep(const Subject& s, const std::string& step)
{
    std::vector<double> values;
    for (const StartFigures& f : s.starts)
        if (const auto at = f.steps.find(step); at != f.steps.end())
            values.push_back(at->second);
    return values.empty() ? -1 : median(values);
}

double medianMapped(const Subject& s)
{
    // -1 for a subject that is not windowed, since a reader maps no window.
    return s.windowed ? median(each(s, [](const StartFigures& f) { return f.mapped; })) : -1;
}

// A time in whole milliseconds, "-" where there is none.
std::string cell(double ms)
{
    // Rounds half up: 12.5 gives "13" and 12.4 gives "12".
    return ms < 0 ? std::string("-") : std::to_string(int(ms + 0.5));
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

}  // namespace

void registerStartBenchmark(const QString& notebook, int rounds)
{
    // One iteration holds every round of every subject, timed as real time in milliseconds.
    benchmark::RegisterBenchmark("start_program", measureStarts, notebook, rounds)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
}

bool selectsOnlyStartBenchmark(const std::string& filter)
{
    // True for "start_program" or "start"; false for "start|open", which selects more, and for
    // "open_start", which does not begin with "start".
    return filter.rfind("start", 0) == 0 && filter.find('|') == std::string::npos;
}

void printStartSummary(std::ostream& out)
{
    // Neither subjects nor an error: the benchmark never ran, so there is nothing to print.
    if (g_run.subjects.empty() && g_run.error.empty())
        return;
    out << "\nWhole-program start: launch to the main window mapped and the process idle, under Xvfb without a "
           "window manager;\nmedians of "
        << g_run.rounds << " interleaved rounds; load average " << g_run.loadBefore << " before, " << g_run.loadAfter
        << " after.\n";
    SummaryTable table(out);
    if (!g_run.error.empty()) {
        table.line("start", "not measured: %s", g_run.error.c_str());
        return;
    }
    table.line("", "%7s %7s %7s %7s %7s %7s %9s", "mapped", "ready", "fastest", "slowest", "user", "system",
               "peak");
    for (const Subject& s : g_run.subjects) {
        // The fastest and slowest columns are the extremes of these per-round ready times.
        const auto ready = each(s, [](const StartFigures& f) { return f.ready; });
        table.line(s.name, "%7s %7.0f %7.0f %7.0f %7.0f %7.0f %6.1f MB", cell(medianMapped(s)).c_str(), median(ready),
                   *std::min_element(ready.begin(), ready.end()), *std::max_element(ready.begin(), ready.end()),
                   median(each(s, [](const StartFigures& f) { return f.userCpu; })),
                   median(each(s, [](const StartFigures& f) { return f.systemCpu; })),
                   median(each(s, [](const StartFigures& f) { return f.peakMB; })));
    }
    table.line("", "(ms from the launch, and CPU ms of all threads to the end (user, system); a reader has no "
                   "window: its time is its run to the end)");

    out << "\n  Targets:\n";
    const double bare = medianReady(subject(kBare));
    const double small = medianReady(subject("mjjx 1k"));
    const double raw = medianReady(subject("raw read 100k"));
    const Subject* large = subject("mjjx 100k");
    const Subject* middle = subject("mjjx 10k");
    // Each target is printed only when both of its sides were measured.
    if (bare > 0 && small > 0)
        table.line("1k start / bare window", "%9.0f ms / %5.0f ms = %5.2f  (target <= 1.6: %s)", small, bare,
                   small / bare, verdict(small / bare <= 1.6));
    if (large && raw > 0) {
        const auto ready = each(*large, [](const StartFigures& f) { return f.ready; });
        const double r = medianReady(large) / raw;
        table.line("100k start / raw read", "%9.0f ms / %5.0f ms = %5.2f  (target <= 1.3: %s)", medianReady(large),
                   raw, r, verdict(r <= 1.3));
        // For a slowest start of 900 ms and a fastest of 500 ms, this gives 1.8, which meets the
        // target of below 2.
        const double spread =
            *std::max_element(ready.begin(), ready.end()) / *std::min_element(ready.begin(), ready.end());
        table.line("100k slowest / fastest start", "%9.2f  (target < 2: %s)", spread, verdict(spread < 2));
        const double peak = median(each(*large, [](const StartFigures& f) { return f.peakMB; }));
        // The file size is in MB from st_size / 1e6, the same unit as the peak.
        table.line("100k peak memory / file", "%9.1f MB / %5.1f MB = %5.2f  (target <= 0.8: %s)", peak, large->fileMB,
                   peak / large->fileMB, verdict(peak / large->fileMB <= 0.8));
    }
    if (middle) {
        const double peak = median(each(*middle, [](const StartFigures& f) { return f.peakMB; }));
        table.line("10k peak memory", "%9.1f MB  (target <= 80 MB: %s)", peak, verdict(peak <= 80));
    }

    out << "\n  Where the time goes (median ms from the launch at the end of each step; \"-\" not told):\n";
    // Matched by name against the step names in each start's trace; a step a subject never
    // reported shows "-".
    const char* steps[] = {"main", "application", "font-check", "window-built", "connected", "read", "restored",
                           "shown"};
    std::string header;
    for (const char* step : steps)
        header += padded(step, 13);
    // Each step name takes 13 columns, so the rows below line up with this header.
    table.line("", "%s%-13s%s", header.c_str(), "mapped", "ready");
    for (const Subject& s : g_run.subjects) {
        std::string row;
        for (const char* step : steps)
            row += padded(cell(medianStep(s, step)), 13);
        table.line(s.name, "%s%-13s%.0f", row.c_str(), cell(medianMapped(s)).c_str(), medianReady(&s));
    }
    out.flush();
}

}  // namespace bench
