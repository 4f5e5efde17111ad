#pragma once

#include <ostream>
#include <string>

namespace bench {

class SummaryReporter;

// The text matcher on the case that defeats a simple scan: an entry of 1 MB
// of "a" searched for 2,000 "a" and a "b". The search's like and the
// editor's highlights are each measured beside QString::contains ignoring
// case on the same text; both must stay within 10 times it. They need no
// notebook.
void registerMatcherBenchmarks();

// Whether a benchmark filter selects nothing but these benchmarks: their
// names begin with "matcher".
bool selectsOnlyMatcherBenchmarks(const std::string& filter);

void printMatcherSummary(std::ostream& out, const SummaryReporter& results);

}  // namespace bench
