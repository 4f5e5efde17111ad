#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench {

// The console output of Google Benchmark, and for each benchmark the figures
// the closing summary needs: the best time of its repetitions, in
// milliseconds, and its counters.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double milliseconds = 0;
        std::map<std::string, double> counters;
        std::string error;
    };

    void ReportRuns(const std::vector<Run>& runs) override;

    // Null when the benchmark did not run (filtered out) or failed.
    const Result* find(const std::string& name) const;
    const std::map<std::string, Result>& results() const { return m_results; }

private:
    std::map<std::string, Result> m_results;
};

}  // namespace bench
