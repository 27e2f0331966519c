/*
 * Feeds parse_station_list hand-made listings to check marker tracking, skipped incomplete lines,
 * the marker table's precedence, piecewise reading and the record cap. It then runs
 * read_station_list through a simulated radio program and the device image's simulator, checking
 * the command journal and the debug console output.
 */
#include "template/state/state_stations.h"

#include <gtest/gtest.h>

#include <span>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::SimAnswer;
using testing::TestRoot;

// Five records survive: 04's doubled tab is skipped, while the fieldless line, 05 without "Mbps"
// and 06 without an RSSI are dropped; 07 has no line feed and is still read.
constexpr std::string_view kStainfo =
    "###2.4G###\n"
    "AA:BB:CC:DD:EE:01\t144Mbps\t12\t-40\n"
    "AA:BB:CC:DD:EE:02\t72Mbps\t3\t-61\n"
    "###2.4G Guest###\n"
    "AA:BB:CC:DD:EE:03\t54Mbps\t1\t-70\n"
    "###5G###\n"
    "AA:BB:CC:DD:EE:04\t866Mbps\t\t5\t-35\n"
    "a line without fields\n"
    "AA:BB:CC:DD:EE:05\t300\t1\t-50\n"
    "AA:BB:CC:DD:EE:06\t300Mbps\t1\n"
    "###5G Gre###\n"
    "AA:BB:CC:DD:EE:07\t1200Mbps\t9\t-44";

struct Expected {
  std::string_view mac;
  StationNetwork network;
  int speed, rssi;
};

void expect_stations(const std::vector<StationRecord>& got, std::span<const Expected> want) {
  // ASSERT stops the test before the loop could index past a short result.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].mac, want[i].mac);
    EXPECT_EQ(got[i].network, want[i].network);
    EXPECT_EQ(got[i].link_speed, want[i].speed);
    EXPECT_EQ(got[i].rssi, want[i].rssi);
  }
}

TEST(StationList, NetworksByMarkerAndIncompleteLinesSkipped) {
  const Expected want[] = {
      {"AA:BB:CC:DD:EE:01", StationNetwork::k24, 144, -40},
      {"AA:BB:CC:DD:EE:02", StationNetwork::k24, 72, -61},
      {"AA:BB:CC:DD:EE:03", StationNetwork::k24Guest, 54, -70},
      {"AA:BB:CC:DD:EE:04", StationNetwork::k5, 866, -35},
      {"AA:BB:CC:DD:EE:07", StationNetwork::k5Gre, 1200, -44},
  };
  expect_stations(parse_station_list(kStainfo, false), want);
}

TEST(StationList, LaterMarkerInTheListWins) {
  // The text names 5G Guest first, but its table entry comes after 2.4G Gre, so 5G Guest wins; the
  // marker line has no tab and yields no record.
  auto got = parse_station_list("###5G Guest### ###2.4G Gre###\n01:02:03:04:05:06\t6Mbps\t0\t-80\n",
                                false);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].network, StationNetwork::k5Guest);
}

TEST(StationList, LongLinesAreReadInPieces) {
  // The MAC field is cut to 31 characters; a line longer than a read piece
  // loses the fields that fall into its second piece.
  std::string long_mac(40, 'M');
  // 18 + 127 + 12 = 157 characters: the first 127-character piece has no "Mbps", and the
  // 30-character rest takes "6Mbps" into its MAC field and finds no speed after it, so neither
  // piece gives a record.
  std::string too_long =
      "AA:BB:CC:DD:EE:09\t" + std::string(kStationLineMax, ' ') + "6Mbps\t0\t-80\n";
  auto got = parse_station_list(long_mac + "\t11Mbps\t0\t-55\n" + too_long, false);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mac, std::string(kStationMacMax, 'M'));
  EXPECT_EQ(got[0].rssi, -55);
}

TEST(StationList, StopsAfterTheLastRecord) {
  std::string many;
  // 130 lines, but parsing stops at 128, so the last record kept is number 127.
  for (int i = 0; i < 130; ++i) many += "02:00:00:00:00:" + std::to_string(i) + "\t1Mbps\t0\t-1\n";
  auto got = parse_station_list(many, false);
  ASSERT_EQ(got.size(), kMaxStations);
  EXPECT_EQ(got.back().mac, "02:00:00:00:00:127");
}

TEST(StationList, ReadsTheRadioProgramAndLogsWhenAsked) {
  TestRoot root;
  root.simulate(
      {SimAnswer{"wlan stainfo", "", "", "###5G###\nAA:BB:CC:DD:EE:01\t144Mbps\t12\t-40\n"}});

  auto quiet = read_station_list();
  ASSERT_EQ(quiet.size(), 1u);
  EXPECT_EQ(quiet[0].network, StationNetwork::k5);
  // One command run, and nothing on the console while debug_stainfo is unset.
  EXPECT_EQ(root.journal(), "read\twlan stainfo\n");
  EXPECT_EQ(root.console(), "");

  root.set("debug_stainfo", "1");
  read_station_list();
  // The marker line is logged with all fields empty, and the count of kept records closes the log.
  EXPECT_EQ(root.console(),
            "line=###5G###\n"
            "p_mac=, p_linkspeed=; p=; p_rssi=\n"
            "line=AA:BB:CC:DD:EE:01\t144Mbps\t12\t-40\n"
            "p_mac=AA:BB:CC:DD:EE:01, p_linkspeed=144; p=12; p_rssi=-40\n"
            "wlan_sta_num=1\n");
}

// Against the simulator of a root made from the device image, which answers
// "wlan stainfo" with sim/stainfo: one station on the 2.4 GHz network.
TEST(StationListOnDeviceImage, ShippedStationThenNone) {
  TestRoot root(testing::kDeviceImage);
  const Expected shipped[] = {{"02:11:22:33:44:55", StationNetwork::k24, 144, -42}};
  expect_stations(read_station_list(), shipped);

  root.write("/sim/stainfo", "###5G Guest###\n02:11:22:33:44:66\t6Mbps\t0\t-80\n");
  const Expected guest[] = {{"02:11:22:33:44:66", StationNetwork::k5Guest, 6, -80}};
  expect_stations(read_station_list(), guest);

  // With the fixture removed, the simulator's answer yields no station.
  root.remove("/sim/stainfo");
  EXPECT_TRUE(read_station_list().empty());
  EXPECT_EQ(root.journal(), "read\twlan stainfo\nread\twlan stainfo\nread\twlan stainfo\n");
}

}  // namespace
}  // namespace orvik::template_
