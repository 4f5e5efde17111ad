#pragma once

#include <QString>

#include <functional>

// The start of the program: the notebook window, its creation sequence and
// the login window. Whatever ends it (an error of the data layer, a file that
// is not a notebook, running out of memory, any other error) is written to
// standard error as one line, for a script or a launcher's log, and shown in
// the application's error box; the program then ends with status 1.
namespace startup {

// Runs `start`; false when an error ended it (written and shown).
bool run(const std::function<void()>& start) noexcept;

// Writes `message` to standard error as one line, after the program's name.
void writeErrorLine(QString message);

}  // namespace startup
