/*
 * Decides whether a request comes from the device's own side. The client address is tested against
 * the LAN IPv4 subnet, the VPN tunnel address and the LAN IPv6 /64. The Host header is then
 * matched against LAN addresses, local name prefixes and DNS-interception settings. The effective
 * port comes from SERVER_PORT unless the Host header names one, and text that does not parse
 * matches nothing.
 */
#include "core/entry/host_classify.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdlib>
#include <cstring>

#include "core/build_settings.h"
#include "core/config.h"
#include "platform/interfaces.h"
#include "template/state/state_interfaces.h"
#include "template/state/state_wan.h"

namespace orvik::core {
namespace {

constexpr std::size_t kHostNameCheckMax = 127;
// Prefix length used to decide that an IPv6 client shares the LAN's network.
constexpr int kIpv6LanPrefixBits = 64;

// The classic dotted-quad parser (inet_aton accepts its short forms too).
bool parse_ipv4(std::string_view text, in_addr& out) {
  // inet_aton needs a NUL-terminated copy, and empty text is refused before parsing.
  std::string s(text);
  return !s.empty() && inet_aton(s.c_str(), &out) != 0;
}

// An address that does not parse is in no subnet: an unreadable LAN address
// or mask must never make every client look local.
bool same_subnet(std::string_view a, std::string_view b, std::string_view mask) {
  in_addr x{}, y{}, m{};
  if (!parse_ipv4(a, x) || !parse_ipv4(b, y) || !parse_ipv4(mask, m)) return false;
  return ((x.s_addr ^ y.s_addr) & m.s_addr) == 0;
}

bool parse_ipv6(std::string_view text, in6_addr& out) {
  std::string s(text);
  return !s.empty() && inet_pton(AF_INET6, s.c_str(), &out) == 1;
}

bool same_ipv6_prefix(std::string_view a, std::string_view b) {
  in6_addr x{}, y{};
  if (!parse_ipv6(a, x) || !parse_ipv6(b, y)) return false;
  // 64 bits are the first 8 bytes of the address.
  return std::memcmp(x.s6_addr, y.s6_addr, kIpv6LanPrefixBits / 8) == 0;
}

bool is_ipv6_link_local(std::string_view text) {
  in6_addr x{};
  return parse_ipv6(text, x) && IN6_IS_ADDR_LINKLOCAL(&x);
}

bool contains(std::string_view text, std::string_view part) {
  // An empty part never matches, so an unset interface address matches no host; begins_with below
  // does the same.
  return !part.empty() && text.find(part) != std::string_view::npos;
}

bool begins_with(std::string_view text, std::string_view prefix) {
  return !prefix.empty() && text.starts_with(prefix);
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

bool is_host_name(std::string_view text) {
  // Only the first 127 characters are examined.
  text = text.substr(0, kHostNameCheckMax);
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      if (++dots > 3) return true;
    } else if (c < '0' || c > '9') {
      return true;
    }
  }
  return false;
}

bool host_has_management_domain(std::string_view host) {
  for (auto name : build::kManagementDomains)
    if (contains(host, name)) return true;
  return false;
}

HostClass classify_host(bool has_host, std::string_view host, std::string_view client) {
  HostClass result;
  result.effective_port = env("SERVER_PORT");

  platform::InterfaceAddress lan = platform::interface_address(template_::kLanInterface);

  bool lan_side = (config_match("vpn_enable", "1") &&
                   same_subnet(client, config_get_cut("vpn_tun_ip_for_gui", 63), lan.netmask)) ||
                  same_subnet(client, lan.ipv4, lan.netmask) ||
                  same_ipv6_prefix(client, lan.ipv6_global);

  // Without a Host header, the client's side alone decides.
  if (!has_host) {
    result.foreign = !lan_side;
    return result;
  }

  auto local = [&]() {
    if (begins_with(host, lan.ipv4) && env("SERVER_PORT") == "80" && lan_side) return true;
    // Reaching the bridge's own IPv6 address is local only from the LAN side;
    // a link-local client can only be a neighbour on the bridge.
    if ((contains(host, lan.ipv6_global) || contains(host, lan.ipv6_link)) &&
        (lan_side || is_ipv6_link_local(client)))
      return true;
    // With interception off and outside AP mode, a LAN client is local for any host except an
    // address of the WAN or PPP interface while the WAN is up.
    if (config_match("dns_hijack", "0") && lan_side && config_invmatch("ap_mode", "1")) {
      bool wan_address = template_::wan_is_up() &&
                         (begins_with(host, template_::interface_address_text(template_::kWanInterface)) ||
                          begins_with(host, template_::interface_address_text(template_::kPppInterface)));
      if (!wan_address) return true;
    }
    if (lan_side) {
      for (auto prefix : build::kLocalHostPrefixes)
        if (begins_with(host, prefix)) return true;
    }
    if (config_match("dns_hijack", "1") && config_invmatch("traffic_block_limit", "1") && lan_side) {
      std::string server = env("SERVER_ADDR");
      in_addr parsed{};
      // With interception on and no traffic block, a LAN client is local when the server address
      // is missing, unparseable or the LAN address itself.
      if (server.empty() || !parse_ipv4(server, parsed) || server == lan.ipv4) return true;
    }
    return false;
  };
  result.foreign = !local();

  auto colon = host.find(':');
  // A port after the host's first colon replaces SERVER_PORT: "orviklogin.net:8080" gives "8080".
  if (colon != std::string_view::npos) result.effective_port = std::string(host.substr(colon + 1));
  return result;
}

}  // namespace orvik::core
