// Is the WAN cable in, does the WAN have an address, is the PPP session up,
// is the Internet reachable. Each answer is read fresh from the state files,
// the interfaces and the configuration store.
#pragma once

#include <string_view>

namespace orvik::template_ {

bool wan_link_up();                     // /tmp/port_status begins with '1'
bool lan_has_address();                 // br0 has an IPv4 address
bool wan_has_address();                 // brwan, or ppp0 while the IPoA link is up
bool ppp_session_up();                  // /etc/ppp/ppp0-status (and the cable, except 3G/LTE)
bool ppp_connected();                   // the session is up and ppp0 has an address
bool mulpppoe_session_up(int session);  // session 1 or 2 of multi-PPPoE
bool lte_connected();                   // lte0 has an address
bool bigpond_logged_in();
bool bigpond_connected();

// Whether the router reaches the Internet in its current operating mode and
// WAN protocol.
bool internet_connected();

// The WAN as the request dispatcher judges it when it tells local from
// foreign requests: a "dhcp" WAN with an address, or any other protocol with
// the PPP session up and ppp0 addressed.
bool wan_is_up();

// The configuration key that holds the MTU of the current WAN connection.
std::string_view wan_mtu_key();

}  // namespace orvik::template_
