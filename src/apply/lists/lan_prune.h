// Clean-up after the LAN address or mask changed: settings and list rows
// that point at an address no longer on the LAN are dropped.
#pragma once

namespace orvik::apply {

// Judges the trusted address of site blocking, the DMZ host, and the
// addresses of the blocked-service, port-forwarding, port-triggering and
// reservation rows against the new lan_ipaddr and lan_netmask. Called by the
// LAN form after it stored them.
void prune_lists_for_lan();

}  // namespace orvik::apply
