/*
 * Tests the DNS query encoding byte for byte, then both dial triggers over a table of device
 * states. Each case gets a fresh TestRoot with its configuration and status files set as the case
 * says.
 */
#include "template/state/state_dial.h"

#include <gtest/gtest.h>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::TestRoot;

TEST(DnsQuery, WireFormat) {
  using namespace std::string_literals;
  // The s suffix makes the expected value a std::string that keeps its embedded zero bytes; a
  // plain literal would end at the first one.
  EXPECT_EQ(build_dns_query("www.example.com"),
            "\x00\x01\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00"
            "\x03www\x07"
            "example\x03"
            "com\x00"
            "\x00\x01\x00\x01"s);
  // Empty labels (a trailing dot) add nothing.
  EXPECT_EQ(build_dns_query("a."), build_dns_query("a"));
}

struct DialCase {
  const char* name;
  std::string_view proto;
  std::string_view port, ppp, bpa;  // "" leaves the file out
  std::string_view interfaces;
  std::string_view dhcp_server;
  bool ppp_dial, bigpond_login;
};

// Every case checks both triggers, so a BigPond state must give false from the PPP trigger and the
// reverse. A port status of 0 makes both false whatever the protocol.
TEST(DialTriggers, OnlyForADialingProtocolWithTheCableIn) {
  // The sandbox never sends a packet; a datagram that would be sent counts as sent.
  const DialCase cases[] = {
      {"cable out", "pppoe", "0", "", "", "", "", false, false},
      {"dhcp does not dial", "dhcp", "1", "", "", "", "", false, false},
      {"pppoe already connected", "pppoe", "1", "1", "", "ppp0 ipv4=198.51.100.4\n", "", true,
       false},
      {"pppoe idle: the query wakes it", "pppoe", "1", "0", "", "", "", true, false},
      {"multi-PPPoE idle", "mulpppoe1", "1", "", "", "", "", true, false},
      {"3g is not dialled here", "3g", "1", "", "", "", "", false, false},
      {"bigpond logged in", "bigpond", "1", "", "u", "brwan ipv4=203.0.113.9\n", "", false, true},
      {"bigpond down, server known", "bigpond", "1", "", "d", "", "203.0.113.1", false, true},
      {"bigpond down, server not an address", "bigpond", "1", "", "d", "", "dns.example", false,
       false},
      {"bigpond down, no server", "bigpond", "1", "", "", "", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root per case keeps files written by an earlier case out of the next one.
    TestRoot root;
    root.set("wan_proto", c.proto);
    root.set("wan_dhcp_server", c.dhcp_server);
    if (!c.port.empty()) root.write("/tmp/port_status", c.port);
    if (!c.ppp.empty()) root.write("/etc/ppp/ppp0-status", c.ppp);
    if (!c.bpa.empty()) root.write("/tmp/bpa_info", c.bpa);
    root.interfaces(c.interfaces);
    EXPECT_EQ(trigger_ppp_dial(), c.ppp_dial);
    EXPECT_EQ(trigger_bigpond_login(), c.bigpond_login);
  }
}

}  // namespace
}  // namespace orvik::template_
