#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class VirtualDisplay;

// A program started as a user starts it: its own process, its own
// environment, its standard error kept in a file for its start trace
// (MJJX_START_TRACE, see store/StartTrace.h).
struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;  // set over this process's own
    std::string errorFile;
};

// What one start took, in milliseconds from the launch.
struct StartFigures {
    double mapped = -1;  // the main window on the screen; -1 for a program without one
    double ready = 0;    // the window on the screen and the process idle, or the program ended
    double peakMB = 0;   // the most memory it held (its peak resident set)
    double userCpu = 0, systemCpu = 0;  // CPU time of all its threads, to its end
    std::map<std::string, double> steps;  // the steps its start trace told, by name
};

// Starts a program with a window on `display` and waits until its main window
// is mapped and the process has gone quiet; then ends it (it saves nothing).
// Throws std::runtime_error when it ends by itself or takes longer than a minute.
StartFigures startWindowed(const Launch& launch, VirtualDisplay& display);

// Runs a program that ends by itself, to its end; throws when it fails.
StartFigures runToEnd(const Launch& launch);

}  // namespace bench
