// Ports that connections of other hosts are using, from the connection
// tracker's scan file.
#pragma once

#include <string_view>

namespace orvik::template_ {

// True when /proc/net/ip_conntrack_scan lists a connection of `protocol`
// ("TCP/UDP" for either, case ignored) on a port in [low, high] whose address
// is not `address`.
bool port_in_use_by_other(std::string_view protocol, int low, int high, std::string_view address);

// The same test on the scan file's text ("PROTOCOL PORT ADDRESS" lines).
bool port_in_use_in_scan(std::string_view scan_text, std::string_view protocol, int low, int high,
                         std::string_view address);

}  // namespace orvik::template_
