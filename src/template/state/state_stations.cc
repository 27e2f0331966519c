/*
 * Turns the radio program's "wlan stainfo" listing into station records. read_station_list runs
 * the command and hands its output to parse_station_list. That function walks the output in pieces
 * of at most kStationLineMax characters and keeps the network named by the latest marker seen. It
 * splits each piece into MAC, link speed, a middle field and RSSI. Pieces missing the MAC, speed
 * or RSSI are dropped, and parsing stops at kMaxStations records.
 */
#include "template/state/state_stations.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/config.h"
#include "platform/command_runner.h"
#include "platform/console.h"
#include "template/state/state_files.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kStainfoCommand = "wlan stainfo";

struct NetworkMarker {
  std::string_view marker;
  StationNetwork network;
};

// In this order: when a line holds several markers, the last one found wins.
constexpr std::array<NetworkMarker, 6> kNetworkMarkers{{
    {"###2.4G###", StationNetwork::k24},
    {"###2.4G Guest###", StationNetwork::k24Guest},
    {"###2.4G Gre###", StationNetwork::k24Gre},
    {"###5G###", StationNetwork::k5},
    {"###5G Guest###", StationNetwork::k5Guest},
    {"###5G Gre###", StationNetwork::k5Gre},
}};

// The next tab-separated field, empty fields skipped; "" at the end.
std::string_view next_tab_field(std::string_view& rest) {
  // Leading tabs are skipped, so "\t\t5\t-35" yields "5" and leaves "\t-35" for the next call;
  // with no field left, rest is emptied.
  std::size_t start = rest.find_first_not_of('\t');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  std::size_t end = rest.find('\t');
  std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return field;
}

// Views into the output text; text_of copies them before they are kept or printed.
struct StationFields {
  std::string_view mac, link_speed, middle, rssi;
};

// "MAC<TAB>SPEEDMbps<TAB>...<TAB>RSSI"; fields that are not there stay empty.
StationFields split_station_line(std::string_view line) {
  StationFields f;
  std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return f;
  f.mac = line.substr(0, tab);
  std::string_view rest = line.substr(tab + 1);
  // The speed is whatever precedes the first "Mbps" after the MAC: "144Mbps\t12\t-40" gives "144",
  // then the 4 characters of "Mbps" are dropped.
  std::size_t mbps = rest.find("Mbps");
  if (mbps == std::string_view::npos) return f;
  f.link_speed = rest.substr(0, mbps);
  rest.remove_prefix(mbps + 4);
  f.middle = next_tab_field(rest);
  f.rssi = next_tab_field(rest);
  return f;
}

std::string text_of(std::string_view v) { return std::string(v); }

}  // namespace

std::vector<StationRecord> parse_station_list(std::string_view output, bool debug) {
  std::vector<StationRecord> stations;
  // Stations listed before any marker are counted on the 2.4 GHz network.
  StationNetwork network = StationNetwork::k24;
  while (!output.empty() && stations.size() < kMaxStations) {
    // The radio program's lines are taken in pieces as a fixed buffer reads them.
    std::size_t eol = output.find('\n');
    // A piece ends after its line feed, at the end of the output, or after 127 characters; the
    // rest of a longer line is read as the next piece.
    std::size_t len = eol == std::string_view::npos ? output.size() : eol + 1;
    len = std::min(len, kStationLineMax);
    std::string_view line = output.substr(0, len);
    output.remove_prefix(len);
    // Only a piece that ended at a line feed loses one; a cut piece keeps its last character.
    if (line.ends_with('\n')) line.remove_suffix(1);

    if (debug) platform::console_printf("line=%s\n", text_of(line).c_str());
    // Every piece is checked, station lines included, and a later table entry overrides an earlier
    // one.
    for (const auto& m : kNetworkMarkers) {
      if (line.find(m.marker) != std::string_view::npos) network = m.network;
    }
    StationFields f = split_station_line(line);
    if (debug) {
      platform::console_printf("p_mac=%s, p_linkspeed=%s; p=%s; p_rssi=%s\n",
                               text_of(f.mac).c_str(), text_of(f.link_speed).c_str(),
                               text_of(f.middle).c_str(), text_of(f.rssi).c_str());
    }
    if (f.mac.empty() || f.link_speed.empty() || f.rssi.empty()) continue;
    stations.push_back(StationRecord{text_of(f.mac.substr(0, kStationMacMax)), network,
                                     leading_number(f.link_speed), leading_number(f.rssi)});
  }
  if (debug) platform::console_printf("wlan_sta_num=%d\n", static_cast<int>(stations.size()));
  return stations;
}

std::vector<StationRecord> read_station_list() {
  auto output = platform::read_command_output(kStainfoCommand);
  if (!output) return {};
  // Debug output is on when the store's debug_stainfo is "1"; a failed command read gives no
  // stations.
  return parse_station_list(*output, core::config_match("debug_stainfo", "1"));
}

}  // namespace orvik::template_
