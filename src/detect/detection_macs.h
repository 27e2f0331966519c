// The two MAC addresses a detection probes with: the router's own WAN MAC
// and the MAC of the computer whose browser asked (an ISP may have
// registered that one). Both are parsed into bytes and formatted again by
// the program, so no text from the network or a file reaches a log or a
// command line as it came.
#pragma once

#include <string>
#include <string_view>

#include "platform/interface_control.h"

namespace orvik::detect {

// Six bytes from "xx:xx:xx:xx:xx:xx" (either case, ':' or '-'); six zero
// bytes when the text is anything else.
platform::MacBytes parse_mac(std::string_view text);

// "XX:XX:XX:XX:XX:XX", upper-case hexadecimal.
std::string format_mac(const platform::MacBytes& mac);

bool mac_is_zero(const platform::MacBytes& mac);

// The client address re-formatted from its parsed form (IPv4 or IPv6);
// "0.0.0.0" when it does not parse.
std::string client_address_text(std::string_view address);

struct DetectionMacs {
  std::string from;                // the client address, re-formatted
  platform::MacBytes router{};     // brwan's MAC, else wan_factory_mac
  platform::MacBytes pc{};         // the client's, zeros when unknown
  std::string pc_device;           // the device the client was seen on
};

// The client's MAC and device from the neighbour tables, and the router's
// MAC from the WAN interface (`wan_factory_mac` when it reports none, or
// always when `factory_router_mac`).
DetectionMacs determine_macs(bool factory_router_mac = false);

}  // namespace orvik::detect
