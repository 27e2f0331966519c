// Who may call: the Basic-credential pass for a short list of actions, the
// device itself, and otherwise the app session (token or registration).
#pragma once

#include <optional>
#include <string_view>

#include "core/body.h"
#include "soap/soap_call.h"

namespace orvik::soap {

// The request facts the checks judge.
struct CallerFacts {
  std::optional<std::string_view> authorization;  // HTTP_AUTHORIZATION
  std::optional<std::string_view> cookie;         // HTTP_COOKIE
};

// True when {service, action} may be served on the administrator's Basic
// credentials alone.
bool basic_auth_action(std::string_view service, std::string_view action);

// The address the device answers on in its current mode: lan_ipaddr as a
// router, the access point's or extender's own address in those modes.
// nullopt when the mode keys name no mode (empty, "2", ...).
std::optional<std::string> own_address();

enum class Admission {
  admitted,
  answered,  // refused (401) or an Authenticate call (000): the answer is written
};

// Decides whether the call may run; writes the answer when it may not.
Admission admit_call(std::FILE* out, core::BodyInput& body, std::string_view service,
                     std::string_view action, const CallerFacts& facts);

}  // namespace orvik::soap
