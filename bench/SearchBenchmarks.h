#pragma once

#include <ostream>

namespace bench {

struct Session;
class SummaryReporter;

// The searches of the notebook window, run on the store with the window's own
// filter texts and statements: title, text and both, under "全部" and inside
// a group; the combined search inside a group with its marking and reopen;
// and a post while the mark filter is in force, which renews the marks. Each
// is registered beside its floor.
void registerSearchBenchmarks(Session& session);

void printSearchSummary(std::ostream& out, const SummaryReporter& results);

}  // namespace bench
