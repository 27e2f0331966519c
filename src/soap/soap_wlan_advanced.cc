// SetAdvancedWirelessSettings: coexistence, RTS threshold, preamble and
// transmit power of both radios, beamforming and MU-MIMO of the 5 GHz radio.
// All nine inputs are checked before any is stored, so a refused call
// leaves the settings (and other calls' uncommitted changes) as they were.
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/text/validate.h"
#include "soap/soap_response.h"
#include "soap/soap_transaction.h"
#include "soap/soap_wlan_power.h"
#include "soap/soap_wlan_services.h"

namespace orvik::soap {
namespace {

// Each enumerator indexes both kInputs and the parsed values in set_advanced_wireless_settings, so
// the order here must match the rows of kInputs; kInputCount sizes both arrays.
enum Input : std::size_t {
  kCoexistence,
  kRts24,
  kPreamble24,
  kPower24,
  kImplicitBeamforming,
  kMuMimo,
  kRts5,
  kPreamble5,
  kPower5,
  kInputCount,
};

// One input's request element and the inclusive bounds passed to core::is_integer_in_range.
struct Range {
  std::string_view element;
  long long min;
  long long max;
};
// Row i describes Input i. For example, row kRts24 accepts NewCTSRTSThreshold only from 1 to 2347,
// and row kPreamble24 accepts 0, 1 or 2, which is then used as an index into kPreambleCodes.
constexpr std::array<Range, kInputCount> kInputs{{
    {"New2040MHzCoexistence", 0, 1},
    {"NewCTSRTSThreshold", 1, 2347},
    {"SetPreambleMode", 0, 2},
    {"NewTransmitPower", 0, 100},
    {"NewImplicitBeamforming", 0, 1},
    {"NewMultiUserMIMO", 0, 1},
    {"New5GCTSRTSThreshold", 1, 2347},
    {"Set5GPreambleMode", 0, 2},
    {"New5GTransmitPower", 0, 100},
}};

// The preamble the app numbers 0, 1, 2 as the radios store it.
constexpr std::array<std::string_view, 3> kPreambleCodes{"0", "2", "1"};

// Turns a percentage into the radio's scale and control values through transmit_power, then stores
// them as prefix+"tpscale" and prefix+"txctrl". The 2.4 GHz caller passes kBand24 as channel_5,
// and the 5 GHz caller passes the stored channel.
void store_power(std::string_view prefix, int percent, bool regulated, int channel_5) {
  const TransmitPower power = transmit_power(percent, regulated, channel_5);
  core::config_set(band_key(prefix, "tpscale"), std::to_string(power.scale));
  core::config_set(band_key(prefix, "txctrl"), std::to_string(power.control));
}

}  // namespace

void set_advanced_wireless_settings(SoapCall& call) {
  std::array<int, kInputCount> v{};
  // Every element is read and range-checked before the first config_set, so one missing or
  // out-of-range element answers kCodeInvalid with nothing stored.
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const std::optional<std::string_view> text = soap_item(kInputs[i].element, *call.items);
    if (!core::is_integer_in_range(text, kInputs[i].min, kInputs[i].max)) return answer_code(call, kCodeInvalid);
    // std::atoi only sees text the range check accepted, so v[i] lies within its row's bounds.
    v[i] = std::atoi(std::string(*text).c_str());
  }
  // The app sends 1 for coexistence on, while the keys store a disable flag, so 1 is stored as
  // "0". The same value goes to both radios' keys.
  const std::string_view coexistence_off = v[kCoexistence] == 0 ? "1" : "0";
  core::config_set("wl_disablecoext", coexistence_off);
  core::config_set("wla_disablecoext", coexistence_off);
  core::config_set("wl_rts", std::to_string(v[kRts24]));
  // The checked range 0..2 keeps the index inside the table's three entries; an app value of 1
  // stores "2", and 2 stores "1".
  core::config_set("wl_plcphdr", kPreambleCodes[static_cast<std::size_t>(v[kPreamble24])]);
  // Computed once from the firmware region file and the stored country, then used for both radios'
  // power.
  const bool regulated = regulated_region(firmware_region(), std::string(core::config_get("wl_country")));
  store_power(kWlan24.prefix, v[kPower24], regulated, kBand24);
  core::config_set("wla_implicit_bf", std::to_string(v[kImplicitBeamforming]));
  core::config_set("wla_mu_mimo", std::to_string(v[kMuMimo]));
  core::config_set("wla_rts", std::to_string(v[kRts5]));
  core::config_set("wla_plcphdr", kPreambleCodes[static_cast<std::size_t>(v[kPreamble5])]);
  // This call does not change the channel, so the 5 GHz power is based on whatever wla_channel
  // already holds, read as a leading number.
  store_power(kWlan5.prefix, v[kPower5], regulated, std::atoi(std::string(core::config_get("wla_channel")).c_str()));
  // The restart is marked only after all stores, so a refused call never requests one.
  soap_mark_restart(kRestartWireless);
  answer_code(call, kCodeOk);
}

}  // namespace orvik::soap
