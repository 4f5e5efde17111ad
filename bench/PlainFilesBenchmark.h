#pragma once

#include <ostream>

namespace bench {

struct Session;
class SummaryReporter;

// The export of the whole notebook into plain files, against one raw
// full-table read of it (target: at most three times as long), and the day's
// backup copy of the notebook (no target).
void registerPlainFilesBenchmarks(Session& session);

void printPlainFilesSummary(std::ostream& out, const SummaryReporter& results);

}  // namespace bench
