/*
 * Prints a monotonic microsecond timestamp per start step to stderr when the trace variable is
 * set.
 */
#include "store/engine/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace store::starttrace {

void mark(const char* step)
{
    // The variable is read once, at the first call; setting it later changes nothing.
    static const bool tracing = [] {
        const char* value = std::getenv("MJJX_START_TRACE");
        return value && *value;
    }();
    if (!tracing)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "mjjx-start %s %lld\n", step,
                 static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
}

}  // namespace store::starttrace
