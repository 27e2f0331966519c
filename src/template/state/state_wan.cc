/*
 * Answers link and connection questions from the first character of status files, the addresses of
 * br0, brwan, ppp0 and lte0, and keys of the configuration store. Small predicates build on one
 * another: ppp_connected needs ppp_session_up, and bigpond_connected needs bigpond_logged_in.
 * internet_connected picks one of them by operating mode and wan_proto. wan_is_up is a separate
 * test, and wan_mtu_key maps the connection type to a store key.
 */
#include "template/state/state_wan.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/config.h"
#include "template/state/state_files.h"
#include "template/state/state_interfaces.h"

namespace orvik::template_ {
namespace {

using core::config_get;
using core::config_match;

constexpr std::array<std::string_view, 2> kMulpppoeStatusFiles{"/etc/ppp/pppoe1-status",
                                                               "/etc/ppp/pppoe2-status"};

// MTU key by the first character of internet_ppp_type.
struct PppMtuKey {
  char type;
  std::string_view key;
};
// Walked in full with starts_with, so "5x" selects the PPPoA key; a type with no row, such as "2",
// keeps the DHCP key.
constexpr std::array<PppMtuKey, 5> kPppMtuKeys{{
    {'0', "wan_pppoe_mtu"},
    {'1', "wan_pptp_mtu"},
    {'3', "wan_mulppp_mtu"},
    {'4', "wan_l2tp_mtu"},
    {'5', "wan_pppoa_mtu"},
}};
constexpr std::string_view kDefaultMtuKey = "wan_dhcp_mtu";

constexpr std::array<std::string_view, 5> kPppProtocols{"pppoe", "pppoa", "pptp", "l2tp", "3g"};
constexpr std::array<std::string_view, 3> kAddressedProtocols{"dhcp", "static", "ipoa"};

bool file_says(std::string_view path, char c) { return read_first_char(path) == c; }

// An address of 0 means the interface has none.
bool has_address(std::string_view ifname) { return interface_address(ifname) != 0; }

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& set, std::string_view value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// A copy: the store's own text lasts only until its next call.
std::string wan_proto() { return std::string(config_get("wan_proto")); }

bool cellular(std::string_view proto) { return proto == "3g" || proto == "lte"; }

}  // namespace

bool wan_link_up() { return file_says(kPortStatusFile, '1'); }

bool lan_has_address() { return has_address(kLanInterface); }

bool wan_has_address() {
  // IPoA is judged by ppp0, and only while the IPoA status file begins with '1'; brwan is ignored.
  if (wan_proto() == "ipoa") return file_says(kIpoaStatusFile, '1') && has_address(kPppInterface);
  return has_address(kWanInterface);
}

bool ppp_session_up() {
  // A cellular modem has no WAN cable to be plugged in.
  if (cellular(wan_proto())) return file_says(kPppStatusFile, '1');
  return file_says(kPppStatusFile, '1') && wan_link_up();
}

bool ppp_connected() { return ppp_session_up() && has_address(kPppInterface); }

bool mulpppoe_session_up(int session) {
  // Rejects other numbers before they can index past the two status files.
  if (session != 1 && session != 2) return false;
  return file_says(kMulpppoeStatusFiles[static_cast<std::size_t>(session - 1)], '1') &&
         wan_link_up();
}

bool lte_connected() { return has_address(kLteInterface); }

bool bigpond_logged_in() { return wan_link_up() && file_says(kBigpondInfoFile, 'u'); }

bool bigpond_connected() { return bigpond_logged_in() && wan_has_address(); }

bool internet_connected() {
  // Access point, extender and bridge modes reach the Internet through the LAN.
  if (config_match("ap_mode", "1") || config_match("extender_mode", "1") ||
      config_match("bridge_mode", "1")) {
    return lan_has_address();
  }
  // Read once so every comparison below sees the same value.
  const std::string proto = wan_proto();
  if (proto == "lte") return lte_connected();
  // 3G needs no cable, and LTE was settled above; any other protocol, unknown ones included, fails
  // with the cable out.
  if (proto != "3g" && !wan_link_up()) return false;
  if (one_of(kPppProtocols, proto)) return ppp_connected();
  // IPoA lands here, so it gets wan_has_address's IPoA status check.
  if (one_of(kAddressedProtocols, proto)) return wan_has_address();
  if (proto == "bigpond") return bigpond_connected();
  if (proto == "mulpppoe1") return mulpppoe_session_up(1) || mulpppoe_session_up(2);
  return false;
}

bool wan_is_up() {
  // Only a "dhcp" WAN is judged by its own address; every other protocol,
  // static and IPoA included, counts as up only through the PPP session.
  if (wan_proto() == "dhcp") return wan_has_address();
  return ppp_connected();
}

std::string_view wan_mtu_key() {
  std::string_view key = kDefaultMtuKey;
  if (config_match("internet_type", "0")) {
    // A view into the store's text, used up in this block before wan_proto() calls the store
    // again.
    const std::string_view ppp_type = config_get("internet_ppp_type");
    for (const auto& row : kPppMtuKeys) {
      if (ppp_type.starts_with(row.type)) key = row.key;
    }
  }
  const std::string proto = wan_proto();
  // LTE and 3G override whatever key the PPP type chose.
  if (proto == "lte") return config_match("lte_vendor", "sierra") ? "wan_3g_mtu" : "lte_mtu";
  if (proto == "3g") return "wan_3g_mtu";
  return key;
}

}  // namespace orvik::template_
