// Whether a client's administrator login collides with the recorded holder
// of the session: by machine inside the LAN, by address elsewhere.
#pragma once

#include <string_view>

namespace orvik::auth {

struct LoginPeer {
  std::string_view address;  // IPv4 or IPv6 text; "" when none
  std::string_view mac;      // "" when unknown
  std::string_view device;   // network interface, "" when unknown
};

// The LAN as the store describes it.
struct LanNetwork {
  std::string_view address;  // lan_ipaddr
  std::string_view netmask;  // lan_netmask
};

// True when the IPv4 address agrees with the LAN address in every bit of the
// mask; an IPv6 text never does.
bool in_lan(std::string_view address, const LanNetwork& lan);

enum class Comparison {
  by_machine,  // another MAC behind the same interface
  by_address_across_interfaces,
  by_address_on_one_interface,
};

// By machine when both addresses are IPv6, both are IPv4 in the LAN, or one
// is IPv6 and the other in the LAN; across interfaces when exactly one IPv4
// is in the LAN or an IPv6 meets an IPv4 outside it; on one interface when
// both are IPv4 outside the LAN.
Comparison choose_comparison(std::string_view client, std::string_view holder,
                             const LanNetwork& lan);

// The collision test, regardless of whether the holder is still active.
bool sessions_collide(const LoginPeer& client, const LoginPeer& holder, const LanNetwork& lan);

}  // namespace orvik::auth
