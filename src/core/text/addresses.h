// Validators of IPv4 addresses, subnet masks, MAC addresses and host names
// as typed into forms and SOAP requests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text/maybe_text.h"

namespace orvik::core {

// Strict dotted decimal: four parts of 1-3 digits, each 0-255, no leading
// zeros, nothing else. The address in host byte order.
std::optional<std::uint32_t> parse_ipv4(std::string_view text);

// A dotted IPv4 address other than 0.0.0.0 and 255.255.255.255; otherwise
// "Invalid IP Address:%s".
bool is_ipv4_address(MaybeText text);

// "255.255.255.255", or an address that is_ipv4_address would accept whose
// one-bits are contiguous from the top; otherwise "Invalid subnet mask:%s".
bool is_netmask(MaybeText text);

// Six two-digit hexadecimal groups, either "00:11:22:33:44:55" or
// "001122334455"; not all zeros, not all ones, not a group address (low bit
// of the first byte clear).
bool is_mac_address(MaybeText text);

// Longest host text and longest label is_host_or_ipv4 accepts.
inline constexpr std::size_t kHostTextMax = 256;
inline constexpr std::size_t kHostLabelMax = 63;
// At most kHostTextMax characters in labels of at most kHostLabelMax. When
// the text is four dot-separated numbers it must be an address that
// is_ipv4_address accepts (with its message); otherwise a non-empty host name
// of class "ddns_hostname".
bool is_host_or_ipv4(MaybeText text);

}  // namespace orvik::core
