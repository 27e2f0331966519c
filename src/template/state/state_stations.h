// The wireless stations attached to the radios, as "wlan stainfo" lists them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::template_ {

inline constexpr std::size_t kMaxStations = 128;
// Output is read in pieces of at most this many characters, line feed included.
inline constexpr std::size_t kStationLineMax = 127;
inline constexpr std::size_t kStationMacMax = 31;

// Which network a station is attached to.
enum class StationNetwork : int {
  k24 = 0,
  k24Guest = 1,
  k24Gre = 2,
  k5 = 3,
  k5Guest = 4,
  k5Gre = 5,
};

struct StationRecord {
  std::string mac;  // at most 31 characters
  StationNetwork network = StationNetwork::k24;
  int link_speed = 0;  // Mbit/s
  int rssi = 0;
};

// Runs "wlan stainfo" and returns the stations it lists (at most 128).
std::vector<StationRecord> read_station_list();

// The stations of a "wlan stainfo" output. With `debug`, each line and its
// fields are written to the console.
std::vector<StationRecord> parse_station_list(std::string_view output, bool debug);

}  // namespace orvik::template_
