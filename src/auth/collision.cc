/*
 * Decides whether an administrator login clashes with the recorded session holder. The address
 * family of both addresses (any colon means IPv6) and their LAN membership pick one of three
 * comparisons. sessions_collide then applies that comparison to the two peers' MAC, interface and
 * address.
 */
#include "auth/collision.h"

#include <arpa/inet.h>

#include <string>

namespace orvik::auth {
namespace {

bool is_ipv6(std::string_view address) { return address.find(':') != std::string_view::npos; }

// The classic dotted-quad reading the device's own tools use.
bool parse_classic(std::string_view text, in_addr& out) {
  std::string copy(text);
  return ::inet_aton(copy.c_str(), &out) != 0;
}

}  // namespace

bool in_lan(std::string_view address, const LanNetwork& lan) {
  if (is_ipv6(address)) return false;
  in_addr a{}, l{}, m{};
  if (!parse_classic(address, a) || !parse_classic(lan.address, l) ||
      !parse_classic(lan.netmask, m))
    return false;
  return ((a.s_addr ^ l.s_addr) & m.s_addr) == 0;
}

Comparison choose_comparison(std::string_view client, std::string_view holder,
                             const LanNetwork& lan) {
  const bool client6 = is_ipv6(client), holder6 = is_ipv6(holder);
  const bool client_lan = in_lan(client, lan), holder_lan = in_lan(holder, lan);
  if (client6 && holder6) return Comparison::by_machine;
  if (client6 != holder6) {
    // The IPv4 one decides.
    bool v4_in_lan = client6 ? holder_lan : client_lan;
    return v4_in_lan ? Comparison::by_machine : Comparison::by_address_across_interfaces;
  }
  if (client_lan && holder_lan) return Comparison::by_machine;
  if (client_lan != holder_lan) return Comparison::by_address_across_interfaces;
  return Comparison::by_address_on_one_interface;
}

bool sessions_collide(const LoginPeer& client, const LoginPeer& holder, const LanNetwork& lan) {
  // An empty address on either side never counts as a different address, so a holder with no
  // address cannot collide by address.
  const bool other_address =
      !client.address.empty() && !holder.address.empty() && holder.address != client.address;
  switch (choose_comparison(client.address, holder.address, lan)) {
    case Comparison::by_machine:
      // A holder with no recorded MAC or interface never collides by machine. Otherwise a
      // collision needs a different MAC on the same interface.
      return !holder.mac.empty() && client.mac != holder.mac && !holder.device.empty() &&
             client.device == holder.device;
    case Comparison::by_address_across_interfaces:
      return other_address && client.device != holder.device;
    case Comparison::by_address_on_one_interface:
      return other_address && client.device == holder.device;
  }
  return false;
}

}  // namespace orvik::auth
