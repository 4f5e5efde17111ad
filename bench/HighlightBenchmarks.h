#pragma once

#include <ostream>
#include <string>

namespace bench {

class SummaryReporter;

// The highlights of a search in the editor, on a 3 MB entry of mixed Chinese
// and Latin text with thousands of occurrences of the searched word, in an
// editor of the notebook window's size: highlighting a search's text, showing
// the entry with its highlights, and typing into it. Each is measured beside
// the same work of the editor without highlights. They need no notebook.
void registerHighlightBenchmarks();

// Whether a benchmark filter selects nothing but these benchmarks: their
// names begin with "highlight".
bool selectsOnlyHighlightBenchmarks(const std::string& filter);

void printHighlightSummary(std::ostream& out, const SummaryReporter& results);

}  // namespace bench
