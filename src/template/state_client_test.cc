/*
 * Tests the client lookup: the ARP and IPv6 neighbour parsers on literal table text, then
 * lookup_client against a TestRoot that supplies /proc/net/arp and answers the neighbour shell
 * command with a file. The root's journal lists the shell commands that ran, so the tests can show
 * that the neighbour query runs only when the ARP table has no match. Each ARP case is placed
 * after the header line, because find_client_in_arp always discards the first line.
 */
#include "template/state_client.h"

#include <gtest/gtest.h>

#include "template/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::SimAnswer;
using testing::TestRoot;

constexpr std::string_view kArpHeader =
    "IP address       HW type     Flags       HW address            Mask     Device\n";

struct ArpCase {
  const char* name;
  std::string_view rows;
  std::string_view address;
  bool found;
  std::string_view mac;
  std::string_view device;
};

TEST(FindClientInArp, RowsOfTheTable) {
  // The cut-short case has a first matching row that ends after the flags, so mac and device come
  // back empty and the full row after it is never read: the first matching address ends the
  // search. The long-text case expects 31 characters, which pins the cut applied to both texts.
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
      {"incomplete entry is reported as the kernel lists it",
       "192.168.1.7      0x1         0x0         00:00:00:00:00:00     *        br0\n",
       "192.168.1.7", true, "00:00:00:00:00:00", "br0"},
      {"row cut short still ends the search",
       "192.168.1.7      0x1         0x2\n"
       "192.168.1.7      0x1  0x2  a4:5e:60:01:02:03  *  br0\n",
       "192.168.1.7", true, "", ""},
      {"texts cut to 31 characters",
       "10.0.0.2 0x1 0x2 0123456789abcdef0123456789abcdefXYZ * "
       "device-name-that-is-far-too-long-for-it\n",
       "10.0.0.2", true, "0123456789abcdef0123456789abcde", "device-name-that-is-far-too-lon"},
      {"empty address never matches a blank row", "\n", "", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto id = find_client_in_arp(std::string(kArpHeader) + std::string(c.rows), c.address);
    ASSERT_EQ(id.has_value(), c.found);
    if (!id) continue;
    EXPECT_EQ(id->mac, c.mac);
    EXPECT_EQ(id->device, c.device);
  }
}

TEST(FindClientInArp, HeaderLineIsNeverAClient) {
  // "IP" is the header's first word; it is not found because the first line is skipped before any
  // row is compared.
  EXPECT_FALSE(find_client_in_arp(kArpHeader, "IP").has_value());
}

TEST(FindClientInNeighbours, WholeAddressOnly) {
  constexpr std::string_view table =
      "fe80::12 dev br0 lladdr 02:00:00:00:00:12 STALE\n"
      "fe80::1 dev br0 lladdr 02:00:00:00:00:01 REACHABLE\n"
      "2001:db8::5 dev eth1 lladdr 02:00:00:00:00:05 DELAY\n";
  auto id = find_client_in_neighbours(table, "fe80::1");
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(id->mac, "02:00:00:00:00:01");
  EXPECT_EQ(id->device, "br0");

  id = find_client_in_neighbours(table, "2001:db8::5");
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(id->device, "eth1");

  // An empty address returns nothing at once; the fe80::1 lookup above shows that the longer
  // fe80::12 row, listed first, is passed over.
  EXPECT_FALSE(find_client_in_neighbours(table, "fe80::2").has_value());
  EXPECT_FALSE(find_client_in_neighbours(table, "").has_value());
}

TEST(LookupClient, ArpFirstThenIpv6Neighbours) {
  TestRoot root;
  root.write("/proc/net/arp",
             std::string(kArpHeader) +
                 "192.168.1.7      0x1         0x2         a4:5e:60:01:02:03     *        br0\n");
  root.simulate({SimAnswer{"ip -6 neigh show > /tmp/ipv6_ip_mac", "/tmp/ipv6_ip_mac",
                           "fe80::7 dev br0 lladdr a4:5e:60:01:02:07 REACHABLE\n", ""}});

  ClientIdentity v4 = lookup_client("192.168.1.7");
  EXPECT_EQ(v4.mac, "a4:5e:60:01:02:03");
  EXPECT_EQ(v4.device, "br0");
  EXPECT_EQ(root.journal(), "") << "a client in the ARP table needs no neighbour query";

  ClientIdentity v6 = lookup_client("fe80::7");
  EXPECT_EQ(v6.mac, "a4:5e:60:01:02:07");
  EXPECT_EQ(v6.device, "br0");
  EXPECT_EQ(root.journal(), "shell\tip -6 neigh show > /tmp/ipv6_ip_mac\n");

  // An address in neither table gives an identity with empty texts rather than an error.
  ClientIdentity unknown = lookup_client("192.168.1.99");
  EXPECT_EQ(unknown.mac, "");
  EXPECT_EQ(unknown.device, "");
}

TEST(LookupClient, NothingReadableIsUnknown) {
  TestRoot root;  // no ARP table, and the neighbour query writes nothing
  // With no ARP file and no file left by the neighbour command, both reads fail and the empty
  // identity is returned.
  ClientIdentity id = lookup_client("192.168.1.7");
  EXPECT_EQ(id.mac, "");
  EXPECT_EQ(id.device, "");
}

}  // namespace
}  // namespace orvik::template_
