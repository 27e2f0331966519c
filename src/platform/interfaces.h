// Network interface addresses. The sandbox reads them from <root>/sim/interfaces
// (one line per interface: "NAME key=value ...", keys ipv4, netmask, ipv6,
// ipv6ll, mac); on the device they come from the kernel.
#pragma once

#include <string>
#include <string_view>

namespace orvik::platform {

struct InterfaceAddress {
  bool found = false;        // the interface exists
  std::string ipv4;          // dotted quad, "" when none
  std::string netmask;       // dotted quad, "" when none
  std::string ipv6_global;   // text form, "" when none
  std::string ipv6_link;     // link-local text form, "" when none
  std::string mac;           // "aa:bb:cc:dd:ee:ff", "" when none
};

InterfaceAddress interface_address(std::string_view ifname);

}  // namespace orvik::platform
