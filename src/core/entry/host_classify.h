// Where a request came from: LAN side or foreign, and the port it reached.
#pragma once

#include <string>
#include <string_view>

namespace orvik::core {

struct HostClass {
  bool foreign = false;
  std::string effective_port;
};

// host: the Host header ("" when absent, has_host false); client: REMOTE_ADDR.
HostClass classify_host(bool has_host, std::string_view host, std::string_view client);

// False when the text (cut to 127 characters) is only decimal digits and at
// most three dots; true otherwise (a port, a name, a fourth dot).
bool is_host_name(std::string_view text);

// True when the host contains one of the management domain names.
bool host_has_management_domain(std::string_view host);

}  // namespace orvik::core
