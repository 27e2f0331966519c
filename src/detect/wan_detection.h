// The WAN detection driver: prepares the WAN interface, runs the probes (or
// the external detector), turns their flags into a type code, tries a DHCP
// connection when DHCP answered, stores the outcome in /tmp/det_wan_type and
// puts the WAN service back into operation.
#pragma once

#include <string_view>

#include "detect/detection_macs.h"
#include "platform/interface_control.h"

namespace orvik::detect {

// The full detection (background operations 1 and 2); the result goes to
// /tmp/det_wan_type.
void detect_wan_type();

// The DHCP-only detection (background operation 14): 11 in
// /tmp/det_wan_type when a DHCP connection reached the Internet, else 10.
void detect_wan_dhcp_only();

// The app's synchronous detection: "Down", "DHCP", "PPPoE", "Static",
// "BigPond" or "PPTP".
std::string_view detect_wan_type_name();

// The built-in probes, all four at once in child processes; the OR of their
// flags. 0 when the WAN interface cannot be put into promiscuous mode.
int detect_wan_internal(const platform::MacBytes& router_mac, const platform::MacBytes& pc_mac);

// The flags of one detection: the external detector's exit status when a
// detector is named, else the built-in probes'. Both steps are logged.
int detection_flags(const DetectionMacs& macs, std::string_view detector);

// The type code for the flags, trying a DHCP connection (with the router
// MAC, else with the PC MAC cloned) when DHCP answered.
int map_detection_flags(int flags);

}  // namespace orvik::detect
