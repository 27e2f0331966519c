/*
 * Tests the ARP and neighbour parsers on literal tables, then lookup_client inside a TestRoot, a
 * fake file system whose simulate call answers commands and whose journal records the commands
 * run. The last test uses a root built from the device image and swaps its sim/ipv6-neigh file for
 * each case.
 */
#include "template/state/state_client.h"

#include <gtest/gtest.h>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::SimAnswer;
using testing::TestRoot;

// The header line, which find_client_in_arp skips unread as the first line.
constexpr std::string_view kArpHeader =
    "IP address       HW type     Flags       HW address            Mask     Device\n";

// found says whether any identity is returned; mac and device are checked only when it is.
struct ArpCase {
  const char* name;
  std::string_view rows;
  std::string_view address;
  bool found;
  std::string_view mac;
  std::string_view device;
};

TEST(FindClientInArp, RowsOfTheTable) {
  const ArpCase cases[] = {
      {"present", "192.168.1.7      0x1         0x2         a4:5e:60:01:02:03     *        br0\n",
       "192.168.1.7", true, "a4:5e:60:01:02:03", "br0"},
      {"second row, leading blanks",
       "192.168.1.7      0x1         0x2         a4:5e:60:01:02:03     *        br0\n"
       "  192.168.1.9    0x1         0x2         00:11:22:33:44:55     *        eth1\n",
       "192.168.1.9", true, "00:11:22:33:44:55", "eth1"},
      {"absent", "192.168.1.7      0x1         0x2         a4:5e:60:01:02:03     *        br0\n",
       "192.168.1.8", false, "", ""},
      {"a longer address is another client",
       "192.168.1.23     0x1         0x2         a4:5e:60:01:02:03     *        br0\n",
       "192.168.1.2", false, "", ""},
      {"incomplete entry is listed but unknown",
       "192.168.1.7      0x1         0x0         00:00:00:00:00:00     *        br0\n",
       "192.168.1.7", true, "", ""},
      {"incomplete flags with a stale MAC are unknown",
       "192.168.1.7      0x1         0x0         a4:5e:60:01:02:03     *        br0\n",
       "192.168.1.7", true, "", ""},
      {"zero MAC despite complete flags is unknown",
       "192.168.1.7      0x1         0x2         00:00:00:00:00:00     *        br0\n",
       "192.168.1.7", true, "", ""},
      {"a resolved row after an unresolved one for the same address",
       "192.168.1.7      0x1         0x0         00:00:00:00:00:00     *        eth1\n"
       "192.168.1.7      0x1         0x6         a4:5e:60:01:02:03     *        br0\n",
       "192.168.1.7", true, "a4:5e:60:01:02:03", "br0"},
      {"row cut short is passed over",
       "192.168.1.7      0x1         0x2\n"
       "192.168.1.7      0x1  0x2  a4:5e:60:01:02:03  *  br0\n",
       "192.168.1.7", true, "a4:5e:60:01:02:03", "br0"},
      {"texts cut to 31 characters",
       "10.0.0.2 0x1 0x2 0123456789abcdef0123456789abcdefXYZ * "
       "device-name-that-is-far-too-long-for-it\n",
       "10.0.0.2", true, "0123456789abcdef0123456789abcde", "device-name-that-is-far-too-lon"},
      {"empty address never matches a blank row", "\n", "", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is prepended, so each case's rows start on the second line.
    auto id = find_client_in_arp(std::string(kArpHeader) + std::string(c.rows), c.address);
    ASSERT_EQ(id.has_value(), c.found);
    // A failed ASSERT ends the whole test, not only this case.
    if (!id) continue;
    EXPECT_EQ(id->mac, c.mac);
    EXPECT_EQ(id->device, c.device);
  }
}

TEST(FindClientInArp, HeaderLineIsNeverAClient) {
  // The first line is skipped without being matched, so even a header word such as "IP" finds no
  // client.
  EXPECT_FALSE(find_client_in_arp(kArpHeader, "IP").has_value());
}

TEST(FindClientInNeighbours, WholeAddressAndResolvedOnly) {
  // fe80::12 comes before fe80::1, so a prefix match would return the wrong row; fe80::9 first
  // appears with a zero MAC, so only its second row may be returned.
  constexpr std::string_view table =
      "fe80::12 dev br0 lladdr 02:00:00:00:00:12 STALE\n"
      "fe80::1 dev br0 lladdr 02:00:00:00:00:01 REACHABLE\n"
      "2001:db8::5 dev eth1 lladdr 02:00:00:00:00:05 router DELAY\n"
      "fe80::7 dev br0  FAILED\n"
      "fe80::8 dev br0 INCOMPLETE\n"
      "fe80::9 dev br0 lladdr 00:00:00:00:00:00 STALE\n"
      "fe80::9 dev eth1 lladdr 02:00:00:00:00:09 REACHABLE\n";
  struct Case {
    std::string_view address;
    bool found;
    std::string_view mac, device;
  };
  // fe80::7 and fe80::8 have a state word where "lladdr" should be; "fe80::" is a prefix of each
  // fe80 line but is followed by a non-blank; "" is refused before any line is read.
  const Case cases[] = {
      {"fe80::1", true, "02:00:00:00:00:01", "br0"},
      {"2001:db8::5", true, "02:00:00:00:00:05", "eth1"},
      {"fe80::9", true, "02:00:00:00:00:09", "eth1"},
      {"fe80::7", false, "", ""},
      {"fe80::8", false, "", ""},
      {"fe80::2", false, "", ""},
      {"fe80::", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    auto id = find_client_in_neighbours(table, c.address);
    ASSERT_EQ(id.has_value(), c.found);
    if (!id) continue;
    EXPECT_EQ(id->mac, c.mac);
    EXPECT_EQ(id->device, c.device);
  }
}

TEST(LookupClient, ArpFirstThenIpv6Neighbours) {
  constexpr std::string_view kNeighbours = "fe80::7 dev br0 lladdr a4:5e:60:01:02:07 REACHABLE\n";
  TestRoot root;
  root.write("/proc/net/arp",
             std::string(kArpHeader) +
                 "192.168.1.7      0x1         0x2         a4:5e:60:01:02:03     *        br0\n"
                 "192.168.1.8      0x1         0x0         00:00:00:00:00:00     *        br0\n");
  // The file holds an older table, so a lookup that read this file instead of the command's output
  // would get the MAC ending in 99.
  root.write("/tmp/ipv6_ip_mac", "fe80::7 dev br0 lladdr 02:00:00:00:00:99 STALE\n");
  root.simulate({SimAnswer{"ip -6 neigh show", "", "", kNeighbours}});

  ClientIdentity v4 = lookup_client("192.168.1.7");
  EXPECT_EQ(v4.mac, "a4:5e:60:01:02:03");
  EXPECT_EQ(v4.device, "br0");
  // Listed only in an unresolved row, so the ARP parse gives an empty identity and the neighbour
  // query is not run.
  ClientIdentity incomplete = lookup_client("192.168.1.8");
  EXPECT_EQ(incomplete.mac, "");
  EXPECT_EQ(incomplete.device, "");
  // An empty journal means that neither lookup ran a command.
  EXPECT_EQ(root.journal(), "") << "a client in the ARP table needs no neighbour query";

  // The table comes from the command's output, not from a file another
  // request may be rewriting; the file is rewritten with it.
  ClientIdentity v6 = lookup_client("fe80::7");
  EXPECT_EQ(v6.mac, "a4:5e:60:01:02:07");
  EXPECT_EQ(v6.device, "br0");
  EXPECT_EQ(root.journal(), "read\tip -6 neigh show\n");
  // lookup_client rewrote the file with the command's output.
  EXPECT_EQ(root.read("/tmp/ipv6_ip_mac"), kNeighbours);

  // In neither table, so the identity is empty; the command runs again here, since lookup_client
  // keeps nothing between calls.
  ClientIdentity unknown = lookup_client("192.168.1.99");
  EXPECT_EQ(unknown.mac, "");
  EXPECT_EQ(unknown.device, "");
}

TEST(LookupClient, NothingReadableIsUnknown) {
  TestRoot root;  // no ARP table, and the neighbour query answers nothing
  // With no readable ARP table the lookup falls through to the neighbour query, which answers
  // nothing, so both texts stay empty.
  ClientIdentity id = lookup_client("192.168.1.7");
  EXPECT_EQ(id.mac, "");
  EXPECT_EQ(id.device, "");
}

// Against the simulator of a root made from the device image: proc/net/arp
// and the neighbour table of sim/ipv6-neigh.
TEST(LookupClientOnDeviceImage, ArpTableAndSimulatedNeighbours) {
  struct Case {
    const char* name;
    const char* neighbours;  // sim/ipv6-neigh: nullptr the shipped one, "" none
    std::string_view address;
    std::string_view mac, device;
  };
  // The fourth case is a prefix of the shipped link-local address and must not match it.
  const Case cases[] = {
      {"shipped ARP client", nullptr, "192.168.1.2", "02:11:22:33:44:55", "br0"},
      {"shipped link-local neighbour", nullptr, "fe80::11:22ff:fe33:4455", "02:11:22:33:44:55",
       "br0"},
      {"shipped global neighbour", nullptr, "2001:db8:1::2", "02:11:22:33:44:55", "br0"},
      {"part of a neighbour's address", nullptr, "fe80::11:22ff:fe33:445", "", ""},
      {"not a neighbour", nullptr, "192.168.1.99", "", ""},
      {"failed neighbour", "fe80::5 dev br0  FAILED\n", "fe80::5", "", ""},
      {"no neighbour table", "", "fe80::11:22ff:fe33:4455", "", ""},
  };
  TestRoot root(testing::kDeviceImage);
  // Read once, so that a case which replaces or removes the file can be followed by one that
  // restores it.
  const std::string shipped = root.read("/sim/ipv6-neigh");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // nullptr restores the shipped table, a non-empty text replaces it and "" removes the file.
    if (!c.neighbours) {
      root.write("/sim/ipv6-neigh", shipped);
    } else if (*c.neighbours) {
      root.write("/sim/ipv6-neigh", c.neighbours);
    } else {
      root.remove("/sim/ipv6-neigh");
    }
    ClientIdentity id = lookup_client(c.address);
    EXPECT_EQ(id.mac, c.mac);
    EXPECT_EQ(id.device, c.device);
  }
}

}  // namespace
}  // namespace orvik::template_
