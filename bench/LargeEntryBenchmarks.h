#pragma once

#include <ostream>
#include <string>

namespace bench {

class SummaryReporter;

// The notebook window itself on notebooks of very long entries, each made on
// first use in the build folder: 300 entries of 1 MB in one group, where a
// combined search in the group and a save in its result are measured, and
// one entry of 50 MB among small ones, where a combined search under 全部
// that finds it and a save after a key typed into it are measured, with the
// peak memory over the entry's text.
void registerLargeEntryBenchmarks(const std::string& notebook);

// Whether a benchmark filter selects nothing but these benchmarks: their
// names begin with "large_entry".
bool selectsOnlyLargeEntryBenchmarks(const std::string& filter);

void printLargeEntrySummary(std::ostream& out, const SummaryReporter& results);

}  // namespace bench
