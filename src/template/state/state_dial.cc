/*
 * Wakes a dial-on-demand WAN link by sending it one UDP datagram. For PPP-type protocols the
 * datagram is a DNS query to the PPP peer; for BigPond it is a block of zero bytes to the WAN's
 * DHCP server. Both triggers first need the WAN link up and the configured protocol to match. Both
 * return true without sending when the session is already connected.
 */
#include "template/state/state_dial.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "core/config.h"
#include "platform/paths.h"
#include "template/state/state_interfaces.h"
#include "template/state/state_wan.h"

namespace orvik::template_ {
namespace {

constexpr std::uint16_t kDnsPort = 53;
constexpr std::size_t kBigpondWakeSize = 32;
constexpr std::size_t kDnsLabelMax = 63;

// Only these wan_proto values reach the PPP send; any other, such as dhcp or 3g, makes
// trigger_ppp_dial return false.
constexpr std::array<std::string_view, 5> kDialingProtocols{"pppoe", "pppoa", "pptp", "l2tp",
                                                            "mulpppoe1"};

// Appends v high byte first, as DNS wants; 0x0100 gives the byte 0x01 and then 0x00.
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xff);
}

// One UDP datagram; the sandbox never sends a packet, so there it counts as
// sent without leaving the process.
bool send_udp(std::uint32_t address_be, std::uint16_t port, std::string_view payload) {
  if (platform::sandboxed()) return true;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = address_be;
  ssize_t n =
      ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
  // A short send counts as failure; the socket is closed either way.
  return n == static_cast<ssize_t>(payload.size());
}

}  // namespace

std::string build_dns_query(std::string_view host) {
  std::string q;
  put16(q, 1);       // identifier
  put16(q, 0x0100);  // standard query, recursion desired
  put16(q, 1);       // one question
  put16(q, 0);
  put16(q, 0);
  put16(q, 0);
  while (!host.empty()) {
    std::size_t dot = host.find('.');
    std::string_view label = host.substr(0, dot).substr(0, kDnsLabelMax);
    if (!label.empty()) {
      q += static_cast<char>(label.size());
      q += label;
    }
    host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
  }
  q += '\0';
  put16(q, 1);  // type A
  put16(q, 1);  // class IN
  return q;
}

bool trigger_ppp_dial() {
  if (!wan_link_up()) return false;
  const std::string proto(core::config_get("wan_proto"));
  if (std::find(kDialingProtocols.begin(), kDialingProtocols.end(), proto) ==
      kDialingProtocols.end()) {
    return false;
  }
  if (ppp_connected()) return true;
  // Any packet routed into the idle link makes the PPP daemon dial.
  return send_udp(interface_peer_address(kPppInterface), kDnsPort, build_dns_query(kDialProbeHost));
}

bool trigger_bigpond_login() {
  if (!wan_link_up() || !core::config_match("wan_proto", "bigpond")) return false;
  if (bigpond_connected()) return true;
  const std::string server(core::config_get("wan_dhcp_server"));
  in_addr addr{};
  // inet_pton rejects an empty value and any host name, so an unset server, or one like
  // dns.example, gives false without sending.
  if (::inet_pton(AF_INET, server.c_str(), &addr) != 1) return false;
  return send_udp(addr.s_addr, kDnsPort, std::string(kBigpondWakeSize, '\0'));
}

}  // namespace orvik::template_
