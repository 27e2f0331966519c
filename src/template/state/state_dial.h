// Dial-on-demand nudges: a PPP or BigPond link that is configured but down
// is brought up by sending it traffic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvik::template_ {

// The name asked for in the DNS query that wakes a PPP link.
inline constexpr std::string_view kDialProbeHost = "www.orvikrouter.com";

// True when the PPP link is already connected, or when a DNS query was sent
// to the peer of ppp0 to make the PPP daemon dial. False when the cable is
// out or the WAN protocol is not one that dials.
bool trigger_ppp_dial();

// True when the BigPond login is already up, or when a datagram was sent to
// the WAN's DHCP server to start it.
bool trigger_bigpond_login();

// A standard DNS query for `host`: identifier 1, recursion desired, one
// question of type A, class IN.
std::string build_dns_query(std::string_view host);

}  // namespace orvik::template_
