// Changes to network interfaces made without a command: the up flag, the
// promiscuous flag, the IPv4 address. On the device (and in a sandbox with
// real network, see real_network.h) they act on the kernel; in the plain
// sandbox each is recorded in sim/commands.log as "interface\tNAME\tCHANGE..."
// and reported as done.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvik::platform {

using MacBytes = std::array<std::uint8_t, 6>;

// False when the name does not fit an interface name or the kernel refused;
// the reason goes to the console as "<what>: <system error>".
bool interface_set_up(std::string_view ifname, bool up);
bool interface_set_promiscuous(std::string_view ifname, bool on);
// Address and mask as dotted quads ("0.0.0.0" removes the address).
bool interface_set_ipv4(std::string_view ifname, std::string_view address, std::string_view mask);

// The kernel's index of the interface, 0 when there is none or the network
// may not be touched (plain sandbox).
int interface_index(std::string_view ifname);

// The interface's hardware address from the kernel; nullopt when unknown or
// the network may not be touched.
std::optional<MacBytes> interface_hw_address(std::string_view ifname);

}  // namespace orvik::platform
