/*
 * Validates the typed fields of the Internet forms before anything is stored. kTypedFields pairs
 * each field name with a Kind. wan_fields_valid looks each name up in the post, passes the value
 * to valid and stops at the first failure. Fields the post lacks are skipped, and fields not
 * listed are never judged. Every kind first rejects control characters, whatever its own rule.
 */
#include "apply/internet/wan_field_checks.h"

#include <arpa/inet.h>

#include <array>
#include <string>
#include <string_view>

#include "core/text/addresses.h"
#include "core/text/control_text.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

// Empty is accepted for every kind except mtu and minutes, which must parse as integers in range.
enum class Kind {
  address,          // dotted IPv4 address, or empty where none is given
  host_or_address,  // a server: an address or a host name, or empty
  mask,             // a netmask, or empty
  mac,              // a MAC address, or empty
  mtu,              // 64-1500
  minutes,          // idle minutes 0-9999
  text,             // names, passwords, domains: no control characters
  ipv6,             // an IPv6 address, or empty
  ipv6_prefix,      // a prefix length 0-128, or empty
  ipv4_prefix,      // a prefix length 0-32, or empty
};

// A form field name and the kind its value must have.
struct TypedField {
  std::string_view name;
  Kind kind;
};

// Range limits passed to is_integer_in_range for mtu and minutes fields.
constexpr long long kMtuMin = 64;
constexpr long long kMtuMax = 1500;
constexpr long long kIdleMinutesMax = 9999;

// One row serves every form that carries the name. For example, pppoe_username is judged alike on
// the IPv4 and IPv6 PPPoE pages.
constexpr std::array kTypedFields{
    TypedField{"ether_ipaddr", Kind::address},        TypedField{"ether_subnet", Kind::mask},
    TypedField{"ether_gateway", Kind::address},       TypedField{"ether_dnsaddr1", Kind::address},
    TypedField{"ether_dnsaddr2", Kind::address},      TypedField{"ether_dnsaddr3", Kind::address},
    TypedField{"domain_name", Kind::text},            TypedField{"Spoofmac", Kind::mac},
    TypedField{"hid_mtu_value", Kind::mtu},           TypedField{"wan_mtu", Kind::mtu},
    TypedField{"pppoe_username", Kind::text},         TypedField{"pppoe_passwd", Kind::text},
    TypedField{"pppoe_servername", Kind::text},       TypedField{"pppoe_ipaddr", Kind::address},
    TypedField{"pppoe_subnet", Kind::mask},           TypedField{"pppoe_myip", Kind::address},
    TypedField{"pppoe_mask", Kind::mask},             TypedField{"pppoe_dnsaddr1", Kind::address},
    TypedField{"pppoe_dnsaddr2", Kind::address},      TypedField{"hidden_pppoe_idle_time", Kind::minutes},
    TypedField{"pptp_username", Kind::text},          TypedField{"pptp_passwd", Kind::text},
    TypedField{"pptp_myip", Kind::address},           TypedField{"pptp_serv_ip", Kind::host_or_address},
    TypedField{"pptp_gateway", Kind::address},        TypedField{"pptp_subnet", Kind::mask},
    TypedField{"pptp_dnsaddr1", Kind::address},       TypedField{"pptp_dnsaddr2", Kind::address},
    TypedField{"pptp_conn_id", Kind::text},           TypedField{"hidden_pptp_idle_time", Kind::minutes},
    TypedField{"l2tp_username", Kind::text},          TypedField{"l2tp_passwd", Kind::text},
    TypedField{"l2tp_myip", Kind::address},           TypedField{"l2tp_serv_ip", Kind::host_or_address},
    TypedField{"l2tp_gateway", Kind::address},        TypedField{"l2tp_subnet", Kind::mask},
    TypedField{"l2tp_dnsaddr1", Kind::address},       TypedField{"l2tp_dnsaddr2", Kind::address},
    TypedField{"hidden_l2tp_idle_time", Kind::minutes}, TypedField{"dmz_ip", Kind::address},
    // Two PPPoE sessions.
    TypedField{"pppoe_idletime_value", Kind::minutes}, TypedField{"pppoe1_mtusize", Kind::mtu},
    TypedField{"pppoe2_username", Kind::text},        TypedField{"pppoe2_password", Kind::text},
    TypedField{"pppoe2_servicename", Kind::text},     TypedField{"pppoe2_ipaddr", Kind::address},
    TypedField{"pppoe2_dnsaddr1", Kind::address},     TypedField{"pppoe2_dnsaddr2", Kind::address},
    TypedField{"pppoe2_mtusize", Kind::mtu},
    // IPv6.
    TypedField{"ipv6_hidden_primary_dns", Kind::ipv6}, TypedField{"ipv6_hidden_second_dns", Kind::ipv6},
    TypedField{"ipv6_wan_ip_fixed", Kind::ipv6},      TypedField{"ipv6_wan_gw_fixed", Kind::ipv6},
    TypedField{"ipv6_primary_dns_fixed", Kind::ipv6}, TypedField{"ipv6_second_dns_fixed", Kind::ipv6},
    TypedField{"ipv6_lan_ip_fixed", Kind::ipv6},      TypedField{"ipv6_hidden_6rd_pre", Kind::ipv6},
    TypedField{"ipv6_wan_fixed_prefix", Kind::ipv6_prefix}, TypedField{"ipv6_lan_fixed_prefix", Kind::ipv6_prefix},
    TypedField{"ipv6_pre_len", Kind::ipv6_prefix},    TypedField{"ipv6_mask_len", Kind::ipv4_prefix},
    TypedField{"ipv6_hidden_6to4_relay", Kind::address}, TypedField{"ipv6_hidden_6rd_relay", Kind::address},
    TypedField{"domainName", Kind::text},             TypedField{"ipv6_hidden_interface_id", Kind::text},
};

bool valid(Kind kind, std::string_view value) {
  // Runs before the switch, so even a text value fails on an embedded newline.
  if (core::has_control_character(value)) return false;
  switch (kind) {
    case Kind::address:
      return value.empty() || core::is_ipv4_address(value);
    case Kind::host_or_address:
      return value.empty() || core::is_host_or_ipv4(value);
    case Kind::mask:
      return value.empty() || core::is_netmask(value);
    case Kind::mac:
      return value.empty() || core::is_mac_address(value);
    case Kind::mtu:
      // No empty case here: an empty MTU is refused.
      return core::is_integer_in_range(value, kMtuMin, kMtuMax);
    case Kind::minutes:
      return core::is_integer_in_range(value, 0, kIdleMinutesMax);
    case Kind::text:
      return true;
    case Kind::ipv6: {
      if (value.empty()) return true;
      in6_addr parsed{};
      // inet_pton needs a NUL-terminated string, hence the copy. It returns 1 only on a complete
      // parse, so "2001:db8::1" passes and "2001:db8::g" fails.
      return inet_pton(AF_INET6, std::string(value).c_str(), &parsed) == 1;
    }
    case Kind::ipv6_prefix:
      // 0-128, the bit length of an IPv6 address; ipv4_prefix below stops at 32.
      return value.empty() || core::is_integer_in_range(value, 0, 128);
    case Kind::ipv4_prefix:
      return value.empty() || core::is_integer_in_range(value, 0, 32);
  }
  // Reached only for a value outside the enumerators.
  return false;
}

}  // namespace

// For example, wan_mtu=1501 fails at its row and returns false. A post with no typed fields at all
// returns true.
bool wan_fields_valid(FieldList fields) {
  for (const TypedField& typed : kTypedFields) {
    const auto value = form_value(typed.name, fields);
    if (value && !valid(typed.kind, *value)) return false;
  }
  return true;
}

}  // namespace orvik::apply
