// Seconds since boot, for status pages, session ages and timers.
#pragma once

namespace orvik::template_ {

long uptime_seconds();

}  // namespace orvik::template_
