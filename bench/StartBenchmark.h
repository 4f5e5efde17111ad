#pragma once

#include <QString>

#include <ostream>
#include <string>

namespace bench {

class SummaryReporter;

// The whole program's start as a user meets it: the release program launched
// under Xvfb on notebooks of 1,000, 10,000 and 100,000 entries, timed from the
// launch to its main window mapped and the process idle, with its peak memory,
// beside two floors measured in the same rounds: a bare Qt window with the
// same fonts, and a process that reads every cell of the notebook. The
// subjects take turns, round after round; the summary gives medians.
// `notebook` is the 100,000-entry notebook; the smaller ones are made beside it.
void registerStartBenchmark(const QString& notebook, int rounds);

// Whether a benchmark filter selects nothing but this benchmark, whose name
// begins with "start".
bool selectsOnlyStartBenchmark(const std::string& filter);

constexpr int kStartRounds = 7;

void printStartSummary(std::ostream& out);

}  // namespace bench
