/*
 * Formats summary lines: padded estimates terminal columns of UTF-8 labels so that the columns
 * line up, counter reads one counter while tolerating missing results, and ratio prints a measured
 * time against its floor with a met or MISSED verdict.
 */
#include "SummaryTable.h"

#include <algorithm>

namespace bench {

std::string padded(const std::string& text, int width)
{
    int columns = 0;
    for (const unsigned char c : text) {
        // Continuation bytes are skipped, so each character counts once; "分组='7'" counts 2 + 2 + 4
        // = 8 columns.
        if ((c & 0xC0) != 0x80)
            columns += c >= 0xE2 ? 2 : 1;  // three- and four-byte characters are wide here
    }
    // A text already wider than the width gets no padding and is not cut.
    return text + std::string(std::size_t(std::max(0, width - columns)), ' ');
}

double counter(const SummaryReporter::Result* result, const char* name)
{
    if (!result)
        return 0;
    const auto it = result->counters.find(name);
    return it == result->counters.end() ? 0 : it->second;
}

void SummaryTable::ratio(const std::string& what, const SummaryReporter::Result* measured,
                         const std::string& floorName, const SummaryReporter::Result* floor, double limit)
{
    if (!measured || !floor) {
        line(what, "not measured");
        return;
    }
    // For example, 13.0 ms over a 10.0 ms floor gives 1.30, which is met for a limit of 1.3.
    const double r = measured->milliseconds / floor->milliseconds;
    line(what, "%9.1f ms   %s %9.1f ms   ratio %5.2f  (target <= %g: %s)", measured->milliseconds,
         padded(floorName, kFloorWidth).c_str(), floor->milliseconds, r, limit, r <= limit ? "met" : "MISSED");
}

}  // namespace bench
