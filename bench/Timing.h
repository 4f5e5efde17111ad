#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

constexpr int kRepetitions = 5;

// Every timed benchmark runs its body once per repetition; the summary takes
// the best repetition, the least disturbed by the rest of the machine.
inline benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* b, int repetitions = kRepetitions)
{
    return b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace bench
