// The DHCP probe: broadcasts a DISCOVER on the WAN port for one client MAC
// and tells whether a server offered an address. Runs alone in a child
// process of the detection.
#pragma once

#include "platform/interface_control.h"

namespace orvik::detect {

inline constexpr int kDhcpAttempts = 3;
inline constexpr int kDhcpListenSeconds = 2;
inline constexpr unsigned kDhcpPauseSeconds = 2;

// True when at least one offer for the MAC arrived. `special_domain` is set
// when an offer's domain name contains the special ISP domain. An offer
// naming a DNS server makes it the router's resolver
// (/tmp/detwan-dhcp-dnslist and /tmp/resolv.conf).
bool probe_dhcp(const platform::MacBytes& mac, bool& special_domain);

}  // namespace orvik::detect
