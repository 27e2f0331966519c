/*
 * Turns MAC text into six bytes and back into upper-case text, re-formats the client address, and
 * assembles DetectionMacs. determine_macs looks up the client's MAC and device by its re-formatted
 * address. It takes the router's MAC from the WAN interface, or from wan_factory_mac when asked or
 * when the interface yields zeros.
 */
#include "detect/detection_macs.h"

#include <arpa/inet.h>

#include <cstdio>

#include "core/config.h"
#include "core/request_context.h"
#include "core/text/hex_digit.h"
#include "detect/detection_codes.h"
#include "platform/interfaces.h"
#include "template/state/state_client.h"

namespace orvik::detect {
platform::MacBytes parse_mac(std::string_view text) {
  platform::MacBytes mac{};
  constexpr std::size_t kTextSize = 17;
  // Exactly 17 characters: six pairs and five separators. Each separator is checked on its own, so
  // "aa-bb:cc-dd:ee-ff" parses.
  if (text.size() != kTextSize) return {};
  for (std::size_t i = 0; i < mac.size(); ++i) {
    const std::size_t at = i * 3;
    int hi = core::hex_digit_value(text[at]);
    int lo = core::hex_digit_value(text[at + 1]);
    if (hi < 0 || lo < 0) return {};
    // The last pair has no separator after it.
    if (i + 1 < mac.size() && text[at + 2] != ':' && text[at + 2] != '-') return {};
    mac[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return mac;
}

std::string format_mac(const platform::MacBytes& m) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4],
                m[5]);
  return text;
}

bool mac_is_zero(const platform::MacBytes& mac) {
  for (auto b : mac) {
    if (b != 0) return false;
  }
  return true;
}

std::string client_address_text(std::string_view address) {
  const std::string text(address);
  // Large enough for either address family.
  char out[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1 &&
      ::inet_ntop(AF_INET, &v4, out, sizeof out) != nullptr) {
    return out;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1 &&
      ::inet_ntop(AF_INET6, &v6, out, sizeof out) != nullptr) {
    return out;
  }
  return "0.0.0.0";
}

DetectionMacs determine_macs(bool factory_router_mac) {
  DetectionMacs macs;
  macs.from = client_address_text(core::request().client_address);
  const template_::ClientIdentity client = template_::lookup_client(macs.from);
  macs.pc = parse_mac(client.mac);
  macs.pc_device = client.device;
  if (!factory_router_mac) macs.router = parse_mac(platform::interface_address(kWanInterface).mac);
  // Zero also covers text that did not parse, since parse_mac returns zeros then.
  if (mac_is_zero(macs.router)) macs.router = parse_mac(core::config_get("wan_factory_mac"));
  return macs;
}

}  // namespace orvik::detect
