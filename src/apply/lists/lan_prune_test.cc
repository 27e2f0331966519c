#include "apply/lists/lan_prune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

class LanPruneTest : public testing::ListTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, before the LAN settings are written.
    ListTest::SetUp();
    // The LAN moved from 192.168.1.0/24 to 10.0.0.0/16.
    set("lan_ipaddr", "10.0.0.1");
    set("lan_netmask", "255.255.0.0");
  }
};

TEST_F(LanPruneTest, RowsOutsideTheNewLanGoAndTheRestCloseUp) {
  // a and c lie outside the new LAN, c's companion shares c's address, and d is the router itself;
  // b and e remain.
  seed("forwarding", {"a TCP 1 1 1 1 192.168.1.5 0 0", "b TCP 1 1 1 1 10.0.3.5 0 0",
                      "c TCP 1 1 1 1 192.168.1.6 0 0", "c TCP 1503 1503 1503 1503 192.168.1.6 1 1",
                      "d TCP 1 1 1 1 10.0.0.1 0 0", "e TCP 1 1 1 1 10.0.9.9 0 0"});
  // t's source starts with "any" and is kept without parsing; u is outside the LAN.
  seed("triggering", {"t 0 any TCP 1 TCP 2 2 1", "u 1 192.168.1.4 TCP 1 TCP 2 2 1",
                      "v 1 10.0.0.4 TCP 1 TCP 2 2 1"});
  seed("reservation", {"192.168.1.20 02:aa:bb:cc:dd:ee x", "10.0.0.20 02:aa:bb:cc:dd:ef y"});
  // B has address type 2, which is kept unjudged and logged. D has one end of its range outside
  // the LAN, so it goes.
  seed("block_services", {"A TCP 1 1 0 0 192.168.1.3", "B TCP 1 1 0 2 ", "C TCP 1 1 0 0 10.0.0.3",
                          "D TCP 1 1 0 1 10.0.0.3-192.168.1.9", "E TCP 1 1 0 1 10.0.0.3-10.0.0.9"});
  prune_lists_for_lan();
  EXPECT_EQ(rows("forwarding"), (Rows{"b TCP 1 1 1 1 10.0.3.5 0 0", "e TCP 1 1 1 1 10.0.9.9 0 0"}));
  EXPECT_EQ(rows("triggering"), (Rows{"t 0 any TCP 1 TCP 2 2 1", "v 1 10.0.0.4 TCP 1 TCP 2 2 1"}));
  EXPECT_EQ(rows("reservation"), Rows{"10.0.0.20 02:aa:bb:cc:dd:ef y"});
  EXPECT_EQ(rows("block_services"),
            (Rows{"B TCP 1 1 0 2 ", "C TCP 1 1 0 0 10.0.0.3", "E TCP 1 1 0 1 10.0.0.3-10.0.0.9"}));
  const auto console = console_lines();
  ASSERT_GE(console.size(), 2U);
  EXPECT_EQ(console[0], "lan_ip : 10.0.0.1");
  EXPECT_EQ(console[1], "lan_mask : 255.255.0.0");
  EXPECT_NE(std::find(console.begin(), console.end(), "End check block server !"), console.end());
}

TEST_F(LanPruneTest, TrustedAddressIsJudgedByTheFixed24BitMask) {
  struct Case {
    const char* trusted;
    const char* dmz;
    bool trusted_stays;
    bool dmz_stays;
  };
  const Case cases[] = {
      {"10.0.0.9", "10.0.7.9", true, true},
      {"10.0.5.9", "10.1.0.9", false, false},  // same /16, another /24; other /16
      {"10.0.0.1", "10.0.0.1", false, false},  // the router itself
  };
  for (const Case& c : cases) {
    set("block_trustedip", c.trusted);
    set("block_endis_Trusted_IP", "1");
    set("dmz_ipaddr", c.dmz);
    set("wan_endis_dmz", "1");
    prune_lists_for_lan();
    EXPECT_EQ(setting("block_trustedip"), c.trusted_stays ? c.trusted : "") << c.trusted;
    EXPECT_EQ(setting("block_endis_Trusted_IP"), c.trusted_stays ? "1" : "0") << c.trusted;
    EXPECT_EQ(setting("dmz_ipaddr"), c.dmz_stays ? c.dmz : "") << c.dmz;
    EXPECT_EQ(setting("wan_endis_dmz"), c.dmz_stays ? "1" : "0") << c.dmz;
  }
}

// An empty lan_ipaddr does not parse, so pruning stops before any list is touched.
TEST_F(LanPruneTest, AnUnreadableLanAddressKeepsEverything) {
  set("lan_ipaddr", "");
  seed("reservation", {"192.168.1.20 02:aa:bb:cc:dd:ee x"});
  prune_lists_for_lan();
  EXPECT_EQ(rows("reservation"), Rows{"192.168.1.20 02:aa:bb:cc:dd:ee x"});
}

}  // namespace
}  // namespace orvik::apply
