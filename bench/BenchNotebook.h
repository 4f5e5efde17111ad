#pragma once

#include <QString>

// The notebook the benchmark measures: 100,000 entries of about 2 KB of mixed
// Chinese and Latin text each, in a data file of the program's own format.
namespace bench {

constexpr int kEntries = 100000;
constexpr int kGroups = 20;

// Words the searches look for. Each is written into about one entry in a
// hundred, at a random place, and appears nowhere else.
inline constexpr const char* kLatinWord = "notebook";
inline constexpr const char* kChineseWord = "锦匣";
inline constexpr const char* kMixedCaseWord = "NoteBook";  // the Latin word typed in other letter case

// Makes the notebook of `entries` entries at `path` unless a complete one is
// there. Reports on stdout what it does. A partly written file never takes
// the final name. A smaller notebook holds the first entries of a larger one.
void ensureNotebook(const QString& path, int entries = kEntries);

}  // namespace bench
