#pragma once

#include <ostream>

namespace bench {

struct Session;
class SummaryReporter;

// Registers every measurement of the store with Google Benchmark; each one
// that has a floor is registered beside it.
void registerStoreBenchmarks(Session& session);

// The figures, the ratios against their floors and whether each target is met.
void printSummary(std::ostream& out, const SummaryReporter& results, const Session& session);

}  // namespace bench
