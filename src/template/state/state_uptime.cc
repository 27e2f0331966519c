/*
 * Passes the platform clock's whole seconds since boot straight through.
 */
#include "template/state/state_uptime.h"

#include "platform/clock.h"

namespace orvik::template_ {

long uptime_seconds() { return platform::uptime_seconds(); }

}  // namespace orvik::template_
