#pragma once

#include <QString>

#include <cstdint>

namespace bench {

// Resident memory of this process, from /proc/self/status: now (VmRSS) and
// at its peak so far (VmHWM), in bytes.
std::int64_t residentBytes();
std::int64_t peakResidentBytes();
// Starts the peak anew from what is resident now.
void resetPeakResident();

// What a process that only opens the entries view holds.
struct ViewMemory {
    std::int64_t before = 0;  // resident before connecting
    std::int64_t peak = 0;    // peak resident with the view open
    std::int64_t text = 0;    // bytes of the texts the view holds
    std::int64_t rows = 0;
};

// Run in a fresh process (see main): connects, opens the entries view and
// prints the figures on one line for measureViewMemory() to read.
int runMemoryProbe(const QString& notebook);

// Starts this program again as that probe and reads its figures.
ViewMemory measureViewMemory(const QString& notebook);

}  // namespace bench
