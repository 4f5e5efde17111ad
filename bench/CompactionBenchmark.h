#pragma once

#include <ostream>

namespace bench {

struct Session;
class SummaryReporter;

// The compaction of the notebook after half its entries were deleted; its
// floor is one raw full-table read of the notebook.
void registerCompactionBenchmark(Session& session);

void printCompactionSummary(std::ostream& out, const SummaryReporter& results);

}  // namespace bench
