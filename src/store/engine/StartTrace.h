#pragma once

// How long each step of the start takes, for the start benchmark and for
// anyone who wonders where a slow start goes: with the environment variable
// MJJX_START_TRACE set (to anything but empty), each step writes a line
//   mjjx-start <step> <microseconds of CLOCK_MONOTONIC>
// to standard error as it ends. Without it nothing is written.
namespace store::starttrace {

void mark(const char* step);

}  // namespace store::starttrace
