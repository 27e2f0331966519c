// The radios' transmit power from the percentage the app sends: a scale in
// steps of 25 % and the power control value of the band's reduction table.
#pragma once

#include <string_view>

namespace orvik::soap {

struct TransmitPower {
  int scale;    // wl_tpscale / wla_tpscale: 25, 50, 75 or 100
  int control;  // wl_txctrl / wla_txctrl
};

// `percent` 0-100. `regulated` when the device sells in a regulated region;
// `channel_5` the 5 GHz channel (0 automatic) for the 5 GHz band, kBand24
// for the 2.4 GHz band.
inline constexpr int kBand24 = -1;
TransmitPower transmit_power(int percent, bool regulated, int channel_5);

// A firmware region or stored region that puts the device under the
// stricter table: a firmware region other than empty or "WW...", or
// wl_country 3 or 10.
bool regulated_region(std::string_view firmware_region, std::string_view country);

}  // namespace orvik::soap
