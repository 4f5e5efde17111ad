/*
 * Passes every run on to the console reporter and keeps, in a map keyed by the benchmark's
 * registered name, each benchmark's time in milliseconds and its counters, or its error. find
 * hides failed and absent benchmarks behind null, so summary code only has to test for null.
 */
#include "SummaryReporter.h"

namespace bench {

namespace {

double toMilliseconds(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    // For example, 2500 microseconds gives 2.5 ms.
    case benchmark::kNanosecond: return value / 1e6;
    case benchmark::kMicrosecond: return value / 1e3;
    case benchmark::kMillisecond: return value;
    case benchmark::kSecond: return value * 1e3;
    }
    return value;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A single run, or the "min" of several repetitions.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min")
            continue;
        Result& result = m_results[run.run_name.function_name];
        if (run.error_occurred) {
            result.error = run.error_message;
            // The error is kept so that find returns null for this name.
            continue;
        }
        result.milliseconds = toMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
        for (const auto& [name, counter] : run.counters)
            result.counters[name] = counter.value;
    }
}

const SummaryReporter::Result* SummaryReporter::find(const std::string& name) const
{
    const auto it = m_results.find(name);
    return it == m_results.end() || !it->second.error.empty() ? nullptr : &it->second;
}

}  // namespace bench
