/*
 * Tests the statistics document: counters_of and radio_counters_of on literal text, then
 * show_statistic against files and settings supplied by the template test fixture. It checks
 * pieces of the document text rather than the whole.
 */
#include "template/statistics_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

// The brwan line has 7 in its colls column, the 14th field after the colon, and no blank between
// its colon and first number.
constexpr std::string_view kProcNetDev =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier "
    "compressed\n"
    "    lo:  100       1    0    0    0     0          0         0      100       1    0    0    0     0       0 0\n"
    "ethlan: 90000     300    0    0    0     0          0         0   180000     600    0    0    0     0       0 0\n"
    " brwan:5000000   4000    0    0    0     0          0         0  1000000    2000    0    0    0     7       0 0\n";

TEST(Statistics, InterfaceCountersByName) {
  const InterfaceCounters wan = counters_of(kProcNetDev, "brwan");
  EXPECT_EQ(wan.rx_bytes, 5000000u);
  EXPECT_EQ(wan.rx_packets, 4000u);
  EXPECT_EQ(wan.tx_bytes, 1000000u);
  EXPECT_EQ(wan.tx_packets, 2000u);
  EXPECT_EQ(wan.collisions, 7u);
  EXPECT_EQ(counters_of(kProcNetDev, "wan").tx_packets, 0u) << "only whole names";
  EXPECT_EQ(counters_of(kProcNetDev, "ppp0").rx_bytes, 0u);
  EXPECT_EQ(counters_of("ethlan: 1 2 3\n", "ethlan").rx_bytes, 0u) << "a short line gives zeros";

  const std::string_view answer =
      "###2.4G###\nTX packets: 11\nRX packets: 22\ncollisons: 3\nTX bytes: 4400\nRX bytes: 8800\n"
      "###5G###\nTX packets: 5\nRX packets: 6\n";
  const InterfaceCounters g = radio_counters_of(answer, "###2.4G###");
  EXPECT_EQ(g.tx_packets, 11u);
  EXPECT_EQ(g.collisions, 3u);
  EXPECT_EQ(g.rx_bytes, 8800u);
  EXPECT_EQ(radio_counters_of(answer, "###5G###").rx_packets, 6u);
  // The 5G section has no byte lines, so tx_bytes stays 0 rather than taking the 2.4G value.
  EXPECT_EQ(radio_counters_of(answer, "###5G###").tx_bytes, 0u);
}

class StatisticsTest : public testing::TemplateTest {};

TEST_F(StatisticsTest, DocumentWithTheWanUpAndOneLanPort) {
  // An uptime of 1000.50 is reported as 1000. The LAN rates divide ethlan's bytes by it, so 180000
  // gives 180 and 90000 gives 90, and the LAN collisions are the switch file's first number, 4.
  write("/proc/uptime", "1000.50 0.00\n");
  write("/proc/net/dev", std::string(kProcNetDev));
  write("/proc/switch_collision", "4 0 0 0\n");
  write("/tmp/LAN1_status", "100M/Full\n");
  // LAN1 started at 400 and the WAN at 100, so their times are 600 and 900. LAN0 is down, so its
  // time is 0, while LAN1 keeps the LAN as a whole up.
  write("/tmp/LAN1_uptime", "400\n");
  write("/tmp/LAN0_status", "Link down\n");
  write("/tmp/port_status", "1\n");
  write("/tmp/WAN_status", "1000M/Full\n");
  write("/tmp/WAN_uptime", "100\n");
  write("/sim/interfaces", "brwan ipv4=203.0.113.9 netmask=255.255.255.0\n");
  set("wan_proto", "dhcp");
  // No radio status file is written, so both radios report link down.
  const std::string doc = call(show_statistic);
  for (std::string_view part :
       {"{\n\"sys_uptime\":\"1000\",\n", "\"lan_status\":\"Link up\",\n\"lan_txpkts\":\"600\",\n",
        "\"lan_collisions\":\"4\",\n\"lan_txbs\":\"180\",\n\"lan_rxbs\":\"90\",\n\"lan_systime\":\"1000\",\n",
        "\"wan_status\":\"1000M\\/Full\",\n\"wan_txpkts\":\"2000\",\n\"wan_rxpkts\":\"4000\",\n",
        "\"wan_txbs\":\"1000\",\n\"wan_rxbs\":\"5000\",\n\"wan_systime\":\"900\",\n",
        "\"bgn_status\":\"Link down\",\n", "\"lan_status0\":\"Link down\",\n\"lan0_systime\":\"0\",\n",
        "\"lan_status1\":\"100M\\/Full\",\n\"lan1_systime\":\"600\",\n", "\"end\":\"end\"}"}) {
    EXPECT_NE(doc.find(part), std::string::npos) << part << "\n" << doc;
  }

  // Without the Internet the WAN's rates and time are zero, its packets stay.
  write("/tmp/port_status", "0\n");
  // With port_status set to 0, the WAN is treated as disconnected.
  const std::string down = call(show_statistic);
  EXPECT_NE(down.find("\"wan_status\":\"Link down\",\n\"wan_txpkts\":\"2000\",\n"), std::string::npos) << down;
  EXPECT_NE(down.find("\"wan_txbs\":\"0\",\n\"wan_rxbs\":\"0\",\n\"wan_systime\":\"0\",\n"), std::string::npos);
}

}  // namespace
}  // namespace orvik::template_
