#include "ProgramStart.h"

#include "VirtualDisplay.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// How the process is watched once its window is up: every few milliseconds,
// for the CPU time all its threads used meanwhile. A slice in which it used
// a fifth of a core or more counts as busy (a blinking cursor does not); it
// is ready at the end of its last busy slice, once it was quiet a while.
constexpr int kSliceMs = 5;
constexpr double kBusyShare = 0.2;
constexpr int kQuietMs = 300;
constexpr int kGiveUpMs = 60000;

double millisecondsSince(Clock::time_point start, Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - start).count();
}

pid_t spawn(const Launch& launch)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [setName, value] : launch.environment)
            replaced = replaced || setName == name;
        if (!replaced)
            environment.push_back(entry);
    }
    for (const auto& [name, value] : launch.environment)
        environment.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments{launch.program};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, launch.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, launch.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + launch.program + ": " + std::strerror(failed));
    return pid;
}

// The CPU time of every thread of the process, in nanoseconds, exactly
// (schedstat), not in the clock ticks of /proc/<pid>/stat.
double cpuNanoseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return 0;
    double total = 0;
    while (const dirent* task = readdir(dir)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + task->d_name + "/schedstat");
        double running = 0;
        if (stat >> running)
            total += running;
    }
    closedir(dir);
    return total;
}

std::string errorText(const Launch& launch)
{
    std::ifstream in(launch.errorFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The steps of the start trace, in milliseconds from the launch.
std::map<std::string, double> stepsOf(const Launch& launch, Clock::time_point launched)
{
    const double launchedUs =
        double(std::chrono::duration_cast<std::chrono::microseconds>(launched.time_since_epoch()).count());
    std::map<std::string, double> steps;
    std::istringstream lines(errorText(launch));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, step;
        double at = 0;
        if (words >> tag >> step >> at && tag == "mjjx-start" && !steps.count(step))
            steps[step] = (at - launchedUs) / 1000.0;
    }
    return steps;
}

// What a program that ends by itself says of its own peak memory, in MB.
double toldPeakMB(const Launch& launch)
{
    std::istringstream lines(errorText(launch));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag;
        double kilobytes = 0;
        if (words >> tag >> kilobytes && tag == "mjjx-peak-kB")
            return kilobytes * 1024.0 / 1e6;
    }
    return 0;
}

double milliseconds(const timeval& t)
{
    return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
}

// The CPU time the ended process used. Its peak memory is not taken from
// there: a process started by posix_spawn begins as this one, whose peak it
// would inherit.
void takeUsage(StartFigures& figures, const rusage& usage)
{
    figures.userCpu = milliseconds(usage.ru_utime);
    figures.systemCpu = milliseconds(usage.ru_stime);
}

// The peak resident memory of a running process (VmHWM), in MB; 0 when gone.
double peakMB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) * 1024.0 / 1e6;  // "  1234 kB"
    }
    return 0;
}

}  // namespace

// steady_clock is CLOCK_MONOTONIC on Linux, the clock of the start trace.
StartFigures startWindowed(const Launch& launch, VirtualDisplay& display)
{
    const Clock::time_point launched = Clock::now();
    const pid_t pid = spawn(launch);
    StartFigures figures;
    Clock::time_point mappedAt{}, lastBusy{}, sliceStart = launched;
    double cpuAtSlice = 0;
    bool mapped = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        const bool mappedNow = display.mappedWindowOf(pid, kSliceMs);
        const Clock::time_point now = Clock::now();
        if (mappedNow && !mapped) {
            mapped = true;
            mappedAt = now;
        }
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            throw std::runtime_error(launch.program + " ended before its window was ready: " + errorText(launch));
        const double slice = millisecondsSince(sliceStart, now);
        if (slice >= kSliceMs) {
            const double cpu = cpuNanoseconds(pid);
            if ((cpu - cpuAtSlice) / 1e6 >= kBusyShare * slice)
                lastBusy = now;
            cpuAtSlice = cpu;
            sliceStart = now;
        }
        if (mapped && millisecondsSince(std::max(mappedAt, lastBusy), now) >= kQuietMs)
            break;
        if (millisecondsSince(launched, now) > kGiveUpMs) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            throw std::runtime_error(launch.program + " was not ready within a minute");
        }
    }
    figures.mapped = millisecondsSince(launched, mappedAt);
    figures.ready = millisecondsSince(launched, std::max(mappedAt, lastBusy));
    figures.peakMB = peakMB(pid);
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    takeUsage(figures, usage);
    figures.steps = stepsOf(launch, launched);
    return figures;
}

StartFigures runToEnd(const Launch& launch)
{
    const Clock::time_point launched = Clock::now();
    const pid_t pid = spawn(launch);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    StartFigures figures;
    figures.ready = millisecondsSince(launched, Clock::now());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(launch.program + " failed: " + errorText(launch));
    takeUsage(figures, usage);
    figures.peakMB = toldPeakMB(launch);
    figures.steps = stepsOf(launch, launched);
    return figures;
}

}  // namespace bench
