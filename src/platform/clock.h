// One clock for the whole program so that the sandbox can move time.
#pragma once

#include <ctime>

namespace orvik::platform {

// Seconds since boot: <root>/proc/uptime when that file exists in the
// sandbox (tests write it to move time), the kernel's uptime otherwise.
long uptime_seconds();

// Wall-clock time.
std::time_t now();

// Monotonic seconds, for the "more than five seconds" progress reports.
double monotonic_seconds();

// Sleeps; in the sandbox, sleeps longer than one second are skipped unless
// <root>/sim/real-time exists.
void sleep_seconds(unsigned seconds);

}  // namespace orvik::platform
