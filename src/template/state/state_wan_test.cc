/*
 * Builds one device state per test case in a fresh root, through store keys, status files and
 * sim/interfaces lines. It checks internet_connected and wan_is_up across operating modes and WAN
 * protocols. Further tests cover an empty port status file, the accepted multi-PPPoE session
 * numbers and the MTU key chosen for each connection type.
 */
#include "template/state/state_wan.h"

#include <gtest/gtest.h>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::TestRoot;

// These sim/interfaces lines give br0, brwan, ppp0 and lte0 an IPv4 address; a case lists only the
// ones it wants addressed.
constexpr std::string_view kLanUp = "br0 ipv4=192.168.1.1 netmask=255.255.255.0\n";
constexpr std::string_view kWanUp = "brwan ipv4=203.0.113.9 netmask=255.255.255.0\n";
constexpr std::string_view kPppUp = "ppp0 ipv4=198.51.100.4\n";
constexpr std::string_view kLteUp = "lte0 ipv4=100.64.0.8\n";

// One device state: the WAN protocol, an operating-mode key set to "1" (or
// none), the first characters of the status files ('\0' leaves a file out)
// and the addressed interfaces.
struct WanCase {
  const char* name;
  std::string_view proto;
  std::string_view mode_key;
  // These follow the order of apply's file list: port status, ppp0 status, IPoA status, BigPond
  // info, then multi-PPPoE sessions 1 and 2.
  char port, ppp, ipoa, bpa, pppoe1, pppoe2;
  std::string_view interfaces;
  bool internet;
  bool wan_up;
};

// The mode key is written only when named; each status file that is given gets its character and a
// line feed, and a '\0' column leaves the file absent.
void apply(const TestRoot& root, const WanCase& c) {
  root.set("wan_proto", c.proto);
  if (!c.mode_key.empty()) root.set(c.mode_key, "1");
  const std::pair<std::string_view, char> files[] = {
      {"/tmp/port_status", c.port},         {"/etc/ppp/ppp0-status", c.ppp},
      {"/tmp/ipoa_status", c.ipoa},         {"/tmp/bpa_info", c.bpa},
      {"/etc/ppp/pppoe1-status", c.pppoe1}, {"/etc/ppp/pppoe2-status", c.pppoe2},
  };
  for (auto [path, first] : files) {
    if (first != '\0') root.write(path, std::string(1, first) + "\n");
  }
  root.interfaces(c.interfaces);
}

std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s += p;
  return s;
}

// A bare 0 in a character column is '\0', so that file is never written; "3g needs no cable" thus
// has no port status file at all.
TEST(WanState, InternetConnectedAndWanUpByProtocol) {
  const std::string lan_wan = join({kLanUp, kWanUp});
  const std::string lan_ppp = join({kLanUp, kPppUp});
  const std::string lan_lte = join({kLanUp, kLteUp});
  const std::string all = join({kLanUp, kWanUp, kPppUp, kLteUp});
  // clang-format off
  const WanCase cases[] = {
      // name                                    proto        mode           port ppp  ipoa bpa  p1   p2   ifaces          inet   up
      {"AP mode: only the LAN address counts",   "pppoe",     "ap_mode",     0,   0,   0,   0,   0,   0,   kLanUp,         true,  false},
      {"extender mode without a LAN address",    "dhcp",      "extender_mode", '1', 0, 0,   0,   0,   0,   kWanUp,         false, true},
      {"bridge mode with the LAN addressed",     "dhcp",      "bridge_mode", '0', 0,   0,   0,   0,   0,   kLanUp,         true,  false},
      {"dhcp with address and cable",            "dhcp",      "",            '1', 0,   0,   0,   0,   0,   lan_wan,        true,  true},
      {"dhcp with the cable out",                "dhcp",      "",            '0', 0,   0,   0,   0,   0,   lan_wan,        false, true},
      {"dhcp without an address",                "dhcp",      "",            '1', 0,   0,   0,   0,   0,   kLanUp,         false, false},
      {"static is judged by brwan only here",    "static",    "",            '1', 0,   0,   0,   0,   0,   lan_wan,        true,  false},
      {"pppoe session up and addressed",         "pppoe",     "",            '1', '1', 0,   0,   0,   0,   lan_ppp,        true,  true},
      {"pppoe with the cable out",               "pppoe",     "",            '0', '1', 0,   0,   0,   0,   lan_ppp,        false, false},
      {"pppoe session up without an address",    "pppoe",     "",            '1', '1', 0,   0,   0,   0,   lan_wan,        false, false},
      {"pptp session down",                      "pptp",      "",            '1', '0', 0,   0,   0,   0,   all,            false, false},
      {"3g needs no cable",                      "3g",        "",            0,   '1', 0,   0,   0,   0,   lan_ppp,        true,  true},
      {"lte is lte0's address",                  "lte",       "",            '0', 0,   0,   0,   0,   0,   lan_lte,        true,  false},
      {"lte without lte0 but with PPP up",       "lte",       "",            0,   '1', 0,   0,   0,   0,   lan_ppp,        false, true},
      {"ipoa link up and ppp0 addressed",        "ipoa",      "",            '1', 0,   '1', 0,   0,   0,   lan_ppp,        true,  false},
      {"ipoa link down",                         "ipoa",      "",            '1', '1', '0', 0,   0,   0,   all,            false, true},
      {"bigpond logged in",                      "bigpond",   "",            '1', 0,   0,   'u', 0,   0,   lan_wan,        true,  false},
      {"bigpond logged out",                     "bigpond",   "",            '1', 0,   0,   'd', 0,   0,   lan_wan,        false, false},
      {"multi-PPPoE second session",             "mulpppoe1", "",            '1', 0,   0,   0,   '0', '1', kLanUp,         true,  false},
      {"multi-PPPoE without sessions",           "mulpppoe1", "",            '1', 0,   0,   0,   '0', '0', all,            false, false},
      {"unknown protocol",                       "pppx",      "",            '1', '1', 0,   0,   0,   0,   all,            false, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root per case, so files and keys from an earlier case cannot carry over.
    TestRoot root;
    apply(root, c);
    // Some rows separate the two answers: dhcp with the cable out is up but offline, since
    // wan_is_up looks only at brwan's address.
    EXPECT_EQ(internet_connected(), c.internet);
    // Other protocols count as up through the PPP session alone: "lte without lte0" and "unknown
    // protocol" have ppp0 status '1' and ppp0 addressed, so wan_is_up holds while
    // internet_connected does not.
    EXPECT_EQ(wan_is_up(), c.wan_up);
  }
}

TEST(WanState, EmptyStatusFileIsNotSet) {
  TestRoot root;
  // An empty file has no first character, so it does not read as '1'; "1" without a line feed
  // does.
  root.write("/tmp/port_status", "");
  EXPECT_FALSE(wan_link_up());
  root.write("/tmp/port_status", "1");
  EXPECT_TRUE(wan_link_up());
}

TEST(WanState, MultiPppoeSessionNumbers) {
  TestRoot root;
  // The cable is in, since both sessions also need it.
  root.write("/tmp/port_status", "1");
  // Session files 0 and 3 exist too, so a false answer for them comes from the number check, not
  // from a missing file.
  for (auto path : {"/etc/ppp/pppoe1-status", "/etc/ppp/pppoe2-status", "/etc/ppp/pppoe3-status",
                    "/etc/ppp/pppoe0-status"}) {
    root.write(path, "1");
  }
  EXPECT_FALSE(mulpppoe_session_up(0));
  EXPECT_TRUE(mulpppoe_session_up(1));
  EXPECT_TRUE(mulpppoe_session_up(2));
  EXPECT_FALSE(mulpppoe_session_up(3));
}

TEST(WanState, MtuKey) {
  struct Case {
    std::string_view internet_type, ppp_type, proto, lte_vendor, key;
  };
  // The PPP type counts only when internet_type is "0", and LTE or 3G override it: "1"/"0"/"dhcp"
  // gives the DHCP key, and LTE picks wan_3g_mtu only for the sierra vendor.
  const Case cases[] = {
      {"0", "0", "pppoe", "", "wan_pppoe_mtu"},
      {"0", "1", "pptp", "", "wan_pptp_mtu"},
      {"0", "3", "mulpppoe1", "", "wan_mulppp_mtu"},
      {"0", "4", "l2tp", "", "wan_l2tp_mtu"},
      {"0", "5x", "pppoa", "", "wan_pppoa_mtu"},
      {"0", "2", "pppoe", "", "wan_dhcp_mtu"},
      {"0", "", "pppoe", "", "wan_dhcp_mtu"},
      {"1", "0", "dhcp", "", "wan_dhcp_mtu"},
      {"0", "0", "3g", "", "wan_3g_mtu"},
      {"0", "0", "lte", "sierra", "wan_3g_mtu"},
      {"1", "", "lte", "other", "lte_mtu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.internet_type) + "/" + std::string(c.ppp_type) + "/" +
                 std::string(c.proto));
    TestRoot root;
    root.set("internet_type", c.internet_type);
    root.set("internet_ppp_type", c.ppp_type);
    root.set("wan_proto", c.proto);
    // Set in every case so the LTE rows see exactly the vendor listed.
    root.set("lte_vendor", c.lte_vendor);
    EXPECT_EQ(wan_mtu_key(), c.key);
  }
}

}  // namespace
}  // namespace orvik::template_
