// The DHCP probe's frames: the hand-built DISCOVER it broadcasts on the WAN
// port and the checks an answer must pass to count as an offer for it.
// Nothing here trusts a length found in a packet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/interface_control.h"

namespace orvik::detect {

inline constexpr std::size_t kDiscoverFrameSize = 323;
inline constexpr std::size_t kEthernetHeaderSize = 14;
// A frame shorter than this cannot reach the options.
inline constexpr std::size_t kOfferMinFrame = 282;
// Where the DHCP message (op) begins in an Ethernet frame of a 20-byte IP header.
inline constexpr std::size_t kDhcpOffset = 42;
// Option areas: after the magic cookie, and the overloadable "file" and
// "sname" fields.
inline constexpr std::size_t kOptionsAreaMax = 312;
inline constexpr std::size_t kFileFieldSize = 128;
inline constexpr std::size_t kSnameFieldSize = 64;

inline constexpr std::uint8_t kOptionDns = 6;
inline constexpr std::uint8_t kOptionDomain = 15;
inline constexpr std::uint8_t kOptionMessageType = 53;
inline constexpr std::uint8_t kMessageOffer = 2;

using DiscoverFrame = std::array<std::uint8_t, kDiscoverFrameSize>;

// The DISCOVER for the probe MAC and transaction id, ready to send.
DiscoverFrame build_dhcp_discover(const platform::MacBytes& mac, std::uint32_t xid);

// The data of the option `code` in a DHCP message (the bytes from op on):
// searched after the magic cookie, then in "file" and "sname" when option
// 52 overloads them. nullopt when absent or when an option would run past
// its area (or past the message).
std::optional<std::span<const std::uint8_t>> find_dhcp_option(std::span<const std::uint8_t> message,
                                                              std::uint8_t code);

// What an accepted offer carries.
struct DhcpOffer {
  std::string domain;                  // option 15 as it stands, "" when absent
  std::optional<std::uint32_t> dns;    // the first server of option 6, network order
};

// The offer in a received Ethernet frame when it is one for this probe: an
// IPv4/UDP frame to port 68 with our xid and chaddr and message type OFFER,
// all inside the frame and the IP length. nullopt for anything else.
std::optional<DhcpOffer> examine_dhcp_frame(std::span<const std::uint8_t> frame,
                                            const platform::MacBytes& mac, std::uint32_t xid);

}  // namespace orvik::detect
