// Remote visitors of the shares are logged once per visit: a visit is the
// same address, MAC and browser coming back within five minutes of the time
// it was last logged. Kept in four one-line files under /tmp until reboot.
#pragma once

#include <string_view>

namespace orvik::storage {

// A visit is logged again once this many seconds have passed.
inline constexpr long kRemoteVisitSeconds = 300;

// True when this visitor was logged at most kRemoteVisitSeconds ago.
// Otherwise records it as logged now and returns false; the caller then
// writes the log line.
bool remote_visit_is_known(std::string_view address, std::string_view mac, std::string_view user_agent);

}  // namespace orvik::storage
