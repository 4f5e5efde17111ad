#pragma once

#include "SummaryReporter.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace bench {

// Pads a label to a width in terminal columns: Han characters take two.
std::string padded(const std::string& text, int width);

// A counter of a result; 0 when the result or the counter is missing.
double counter(const SummaryReporter::Result* result, const char* name);

// The width of a floor's name in a summary line.
constexpr int kFloorWidth = 16;

// The lines of a summary: a label, then figures.
class SummaryTable {
public:
    explicit SummaryTable(std::ostream& out) : m_out(out) {}

    // "measured against floor: ratio (target <= limit: met)", or "not
    // measured" when either did not run.
    void ratio(const std::string& what, const SummaryReporter::Result* measured, const std::string& floorName,
               const SummaryReporter::Result* floor, double limit);

    template <typename... Args>
    void line(const std::string& label, const char* format, Args... args)
    {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        m_out << "  " << padded(label, kLabelWidth) << buffer << '\n';
    }

private:
    static constexpr int kLabelWidth = 38;
    std::ostream& m_out;
};

}  // namespace bench
