// Client registration, the app's older scheme: a successful Authenticate
// registers the client's (hardware address, User-Agent) pair; later calls
// from that very pair are admitted without a session.
//
//   /tmp/soap_last_mac, /tmp/soap_user_agent   one registered address,
//   respectively User-Agent, per line; a pair is registered when both stand
//   on the same line number. Changed under an exclusive flock on
//   /tmp/soap_registration.lock.
#pragma once

#include <string_view>

#include "core/body.h"

namespace orvik::soap {

inline constexpr std::string_view kRegisteredMacFile = "/tmp/soap_last_mac";
inline constexpr std::string_view kRegisteredAgentFile = "/tmp/soap_user_agent";
inline constexpr std::string_view kRegistrationLock = "/tmp/soap_registration.lock";

enum class Registration {
  pass,           // a registered pair, not an Authenticate call
  authenticated,  // Authenticate with the administrator's credentials
  refused,        // the failure is counted by the caller
  locked,         // Authenticate from a locked-out client: nothing compared
};

// For a call the token check did not admit. Authenticate reads the body.
Registration soap_register_check(core::BodyInput& body, std::string_view action, long now);

}  // namespace orvik::soap
