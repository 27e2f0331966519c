// The SOAP front: one call per request process. Splits nothing itself (the
// dispatcher hands over the service and action names of SOAP_ACTION), admits
// the call, finds its row and runs its handler, or answers 404.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "soap/soap_admission.h"

namespace orvik::soap {

struct SoapRequest {
  std::optional<std::string_view> service;
  std::optional<std::string_view> action;
  long long body_length;
  std::string_view remote_address;
  std::string_view client_mac;
  std::string_view user_agent;
  CallerFacts facts;
};

// Serves the call and returns the body bytes left unread on `in` (none
// unless the input ended early).
long long execute_soap_action(std::FILE* out, std::FILE* in, const SoapRequest& request);

}  // namespace orvik::soap
