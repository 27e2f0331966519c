// Who is asking: the MAC address and network device of a client address,
// from the kernel's neighbour tables.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::template_ {

// Each text of a client identity is cut to this many characters.
inline constexpr std::size_t kClientTextMax = 31;

struct ClientIdentity {
  std::string mac;     // as the table writes it, "" when unknown
  std::string device;  // network device, "" when unknown
};

// The IPv4 ARP table, then the IPv6 neighbour table ("ip -6 neigh show",
// whose output is also kept in /tmp/ipv6_ip_mac) when the address is not in
// the ARP table. A neighbour whose hardware address is not resolved is
// unknown: both texts empty.
ClientIdentity lookup_client(std::string_view address);

// The row of /proc/net/arp text (header line first) whose first column is
// the address: MAC from the fourth column, device after the mask column.
// Unresolved rows (flags without the complete bit 0x2, or a MAC of zeros)
// are passed over; an address listed only in such rows gives an empty
// identity. nullopt when the address is not listed.
std::optional<ClientIdentity> find_client_in_arp(std::string_view arp_text,
                                                 std::string_view address);

// The line of "ip -6 neigh show" output whose first word is the address, as
// "ADDR dev DEVICE lladdr MAC [router] STATE". Lines without a MAC
// ("ADDR dev DEVICE FAILED") or with a MAC of zeros are passed over.
std::optional<ClientIdentity> find_client_in_neighbours(std::string_view neigh_text,
                                                        std::string_view address);

}  // namespace orvik::template_
