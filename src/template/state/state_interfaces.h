// Addresses of the device's network interfaces, as the state readers and the
// dispatcher need them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvik::template_ {

inline constexpr std::string_view kLanInterface = "br0";    // LAN bridge
inline constexpr std::string_view kWanInterface = "brwan";  // WAN bridge
inline constexpr std::string_view kPppInterface = "ppp0";   // PPP session
inline constexpr std::string_view kLteInterface = "lte0";   // LTE modem

// IPv4 address, netmask and point-to-point peer of an interface in network
// byte order; 0 when it has none or the query fails.
std::uint32_t interface_address(std::string_view name);
std::uint32_t interface_netmask(std::string_view name);
std::uint32_t interface_peer_address(std::string_view name);

// The IPv4 address in dotted form; "" when it has none.
std::string interface_address_text(std::string_view name);

// "AA:BB:CC:DD:EE:FF" (upper case); "" when the query fails.
std::string interface_mac(std::string_view name);

// What set_interface does with the interface flags.
enum class InterfaceMode : int {
  kKeep = 0,  // flags unchanged
  kUp = 1,    // up and running
  kDown = 2,  // up flag cleared
};

// Changes the flags as `mode` says, then, when given (non-empty), the address
// and the netmask. True when every step succeeded.
bool set_interface(std::string_view name, InterfaceMode mode, std::string_view address,
                   std::string_view mask);

}  // namespace orvik::template_
