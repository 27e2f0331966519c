/*
 * Runs the DHCP probe. It opens an IPv4 link socket on the WAN port, sends the DISCOVER up to
 * kDhcpAttempts times, and in each attempt listens until a monotonic deadline, passing every frame
 * to examine_dhcp_frame. An accepted offer has its domain and first name server printed, and the
 * name server is written to the resolver files.
 */
#include "detect/dhcp_probe.h"

#include <arpa/inet.h>
#include <net/ethernet.h>

#include <array>
#include <string>
#include <string_view>

#include "core/text/status_files.h"
#include "detect/detection_codes.h"
#include "detect/dhcp_frame.h"
#include "detect/probe_identity.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/link_socket.h"

namespace orvik::detect {
namespace {

constexpr std::size_t kFrameBufferSize = 1600;

// inet_ntop reads the four bytes as stored, so `be` must be in network order, as DhcpOffer::dns
// is.
std::string dotted(std::uint32_t be) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &be, text, sizeof text);
  return text;
}

void adopt_offer(const DhcpOffer& offer, bool& special_domain) {
  if (!offer.domain.empty()) {
    platform::console_printf("DHCP-Domain : %.*s", static_cast<int>(offer.domain.size()),
                             offer.domain.data());
    if (offer.domain.find(kSpecialIspDomain) != std::string::npos) special_domain = true;
  }
  if (offer.dns) {
    // Formatted from the offer's four bytes, so the files hold an address
    // and nothing else.
    const std::string server = dotted(*offer.dns);
    platform::console_printf("DHCP-DNS-Server : %s", server.c_str());
    core::write_text_file(server + "\n", "/tmp/detwan-dhcp-dnslist");
    core::write_text_file("nameserver " + server + "\n", "/tmp/resolv.conf");
  }
}

}  // namespace

bool probe_dhcp(const platform::MacBytes& mac, bool& special_domain) {
  special_domain = false;
  platform::LinkSocket socket(kWanInterface, ETH_P_IP);
  if (!socket.ok()) return false;

  // Uptime seconds plus the last MAC byte, e.g. 1000 s and 0x55 give 1085; it goes out in the
  // DISCOVER and must come back in the offer.
  const auto xid = static_cast<std::uint32_t>(platform::uptime_seconds()) + mac[5];
  const DiscoverFrame discover = build_dhcp_discover(mac, xid);
  std::array<std::uint8_t, kFrameBufferSize> buffer;
  bool offered = false;
  for (int attempt = 0; attempt < kDhcpAttempts; ++attempt) {
    socket.send(discover);
    const double until = platform::monotonic_seconds() + kDhcpListenSeconds;
    // left is recomputed from the fixed deadline, so frames that are not our offer never stretch
    // an attempt past kDhcpListenSeconds.
    for (double left = kDhcpListenSeconds; left > 0; left = until - platform::monotonic_seconds()) {
      // Milliseconds plus one, so a remainder under 1 ms, e.g. 0.4 ms, still waits 1 ms rather
      // than 0.
      long n = socket.receive(buffer, static_cast<int>(left * 1000) + 1);
      if (n <= 0) break;
      // A frame longer than the buffer is no offer of ours.
      if (static_cast<std::size_t>(n) > buffer.size()) continue;
      auto offer = examine_dhcp_frame(std::span(buffer.data(), static_cast<std::size_t>(n)), mac, xid);
      if (!offer) continue;
      adopt_offer(*offer, special_domain);
      offered = true;
      // Leaves only the listening loop; the remaining attempts still send a DISCOVER, and a later
      // accepted offer is adopted again and rewrites the files.
      break;
    }
    platform::sleep_seconds(kDhcpPauseSeconds);
  }
  return offered;
}

}  // namespace orvik::detect
