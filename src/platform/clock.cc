/*
 * Time sources for the whole program, with sandbox hooks: uptime comes from the root's proc/uptime
 * when it can be read, and long sleeps are skipped.
 */
#include "platform/clock.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/paths.h"

namespace orvik::platform {

long uptime_seconds() {
  if (sandboxed()) {
    std::string path = host_path("/proc/uptime");
    // The file's first number is the uptime with a fraction, truncated here, e.g. 1234.56 gives
    // 1234. A file that cannot be read falls back to sysinfo.
    if (std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "re")) {
      double up = 0;
      int got = std::fscanf(f, "%lf", &up);
      std::fclose(f);
      if (got == 1) return static_cast<long>(up);
    }
  }
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  return info.uptime;
}

std::time_t now() { return std::time(nullptr); }

double monotonic_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void sleep_seconds(unsigned seconds) {
  // sleep returns the seconds left after a signal, so the loop below resumes the sleep. One-second
  // sleeps still run in the sandbox.
  if (sandboxed() && seconds > 1 && !exists("/sim/real-time")) return;
  while (seconds > 0) seconds = ::sleep(seconds);
}

}  // namespace orvik::platform
