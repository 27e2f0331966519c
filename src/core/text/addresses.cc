/*
 * Parses text into numbers with strict parsers first and then checks value rules on the numbers.
 * IPv4 text is split on dots and built into a host-order 32-bit value; MAC text is read in one of
 * two fixed layouts. The address and mask checks write the rejected text to the console through
 * console_with_value, which masks control characters; the MAC and host checks also run the text
 * through a check_charset class. is_host_or_ipv4 chooses between the address rules and the
 * host-name class by the shape of the text.
 */
#include "core/text/addresses.h"

#include <algorithm>
#include <vector>

#include "core/text/charset.h"
#include "core/text/hex_digit.h"
#include "core/text/console_value.h"

namespace orvik::core {
namespace {

constexpr std::uint32_t kNoAddress = 0x00000000;
constexpr std::uint32_t kBroadcast = 0xFFFFFFFF;

constexpr int kIpv4Parts = 4;
constexpr std::size_t kIpv4PartDigitsMax = 3;
constexpr unsigned kIpv4PartMax = 255;

constexpr std::size_t kMacBytes = 6;
constexpr std::size_t kMacColonForm = 17;  // "00:11:22:33:44:55"
constexpr std::size_t kMacBareForm = 12;   // "001122334455"
constexpr unsigned kGroupAddressBit = 0x01;

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional '-' and at least one digit.
bool is_number(std::string_view part) {
  // Used only to decide whether host text is meant as an address; the address rules then reject a
  // '-'.
  if (part.starts_with('-')) part.remove_prefix(1);
  return !part.empty() && std::all_of(part.begin(), part.end(), is_digit);
}

// Empty parts are kept: "1..2.3" gives "1", "", "2", "3" and "" gives one empty part, so the
// callers' checks reject them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (true) {
    std::size_t next = text.find(separator, pos);
    if (next == std::string_view::npos) {
      parts.push_back(text.substr(pos));
      return parts;
    }
    parts.push_back(text.substr(pos, next - pos));
    pos = next + 1;
  }
}

// The six bytes of either MAC layout, or nothing.
std::optional<std::array<unsigned, kMacBytes>> parse_mac(std::string_view text) {
  std::size_t stride;
  // The length alone picks the layout; any other length, such as "00-11-22-33-44" forms of wrong
  // length, is rejected here.
  if (text.size() == kMacColonForm) {
    stride = 3;
  } else if (text.size() == kMacBareForm) {
    stride = 2;
  } else {
    return std::nullopt;
  }
  std::array<unsigned, kMacBytes> bytes{};
  for (std::size_t i = 0; i < kMacBytes; ++i) {
    std::size_t at = i * stride;
    int high = hex_digit_value(text[at]);
    int low = hex_digit_value(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The colon is checked after every byte except the last; in the bare form there are no
    // separators to check.
    if (stride == 3 && i + 1 < kMacBytes && text[at + 2] != ':') return std::nullopt;
    bytes[i] = static_cast<unsigned>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  auto parts = split(text, '.');
  if (parts.size() != kIpv4Parts) return std::nullopt;
  std::uint32_t address = 0;
  for (std::string_view part : parts) {
    // The three-digit limit keeps the value from overflowing before the 255 check.
    if (part.empty() || part.size() > kIpv4PartDigitsMax) return std::nullopt;
    if (!std::all_of(part.begin(), part.end(), is_digit)) return std::nullopt;
    // A leading zero is refused, so "010" cannot be read as octal by a later tool.
    if (part.size() > 1 && part.front() == '0') return std::nullopt;
    unsigned value = 0;
    for (char c : part) value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > kIpv4PartMax) return std::nullopt;
    address = (address << 8) | value;
  }
  return address;
}

bool is_ipv4_address(MaybeText text) {
  // A missing text is refused without a console line.
  if (!text) return false;
  auto address = parse_ipv4(*text);
  if (address && *address != kNoAddress && *address != kBroadcast) return true;
  console_with_value("Invalid IP Address:", *text);
  return false;
}

bool is_netmask(MaybeText text) {
  if (!text) return false;
  auto mask = parse_ipv4(*text);
  // Mask 0 is refused here because its host bits plus one wrap to 0 and would pass the contiguity
  // test.
  if (mask && *mask != kNoAddress) {
    std::uint32_t host_bits = ~*mask;
    if ((host_bits & (host_bits + 1)) == 0) return true;
  }
  console_with_value("Invalid subnet mask:", *text);
  return false;
}

bool is_mac_address(MaybeText text) {
  // The "mac" class also lets '-' through, but parse_mac then rejects it because '-' is neither
  // hex nor the colon it expects.
  if (!check_charset("mac", text)) return false;
  auto bytes = parse_mac(*text);
  if (!bytes) return false;
  bool all_zero = std::all_of(bytes->begin(), bytes->end(), [](unsigned b) { return b == 0x00; });
  bool all_ones = std::all_of(bytes->begin(), bytes->end(), [](unsigned b) { return b == 0xFF; });
  // Group addresses (multicast, broadcast) have the low bit of the first byte set.
  return !all_zero && !all_ones && ((*bytes)[0] & kGroupAddressBit) == 0;
}

bool is_host_or_ipv4(MaybeText text) {
  // The length is checked on the whole text before it is split into labels.
  if (!text || text->empty() || text->size() > kHostTextMax) return false;
  auto parts = split(*text, '.');
  if (std::any_of(parts.begin(), parts.end(),
                  [](std::string_view p) { return p.size() > kHostLabelMax; }))
    return false;
  // Four numbers are meant as an address even when one is out of range:
  // "192.168.1.256" is a mistyped address, not a host name.
  bool numeric = parts.size() == kIpv4Parts && std::all_of(parts.begin(), parts.end(), is_number);
  // The address check writes its own console line; host names are refused silently.
  if (numeric) return is_ipv4_address(text);
  return check_charset("ddns_hostname", text);
}

}  // namespace orvik::core
