#pragma once

#include <cstddef>

// The largest block asked of operator new while a watch runs. This test
// binary replaces the global operator new to see it, so that a test can tell
// memory set aside by guess from memory that follows what was read.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const;
};
