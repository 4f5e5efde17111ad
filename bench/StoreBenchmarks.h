#pragma once

#include <ostream>

namespace bench {

struct Session;
class SummaryReporter;

// The raw full-table read: the view's own SELECT stepped through, each cell
// read, nothing kept. The floor of the open, and of everything that rereads
// the table.
inline constexpr const char* kFullTableRead = "open_raw_select";

// Registers every measurement of the store with Google Benchmark; each one
// that has a floor is registered beside it.
void registerStoreBenchmarks(Session& session);

// The figures, the ratios against their floors and whether each target is met.
void printSummary(std::ostream& out, const SummaryReporter& results, const Session& session);

}  // namespace bench
