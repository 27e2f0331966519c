#include "template/wireless_page_variables.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/config.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "platform/command_runner.h"
#include "template/page_text.h"
#include "template/state/state_radio.h"
#include "template/wireless_functions.h"

namespace orvik::template_ {
namespace {

using core::config_get;
using core::config_match;

// Where a variable of the wireless page takes its value from.
enum class Source {
  kKey,            // the setting named in the row
  kRadioOn24,      // 1 while the 2.4 GHz radio is on
  kRadioOn5,       // 1 while the 5 GHz radio is on
  kWpsAlert,       // the setting, which is then cleared: the alert shows once
  kCountry,        // the 2.4 GHz region, "10" on North American firmware
  kWpsProgress,    // the WPS session's state file
  kDfsHold,        // 1 while the 5 GHz radio repeats another base station
  kChannel5,       // the 5 GHz channel in use
};

struct WlanVariable {
  std::string_view name;
  Source source;
  std::string_view key = {};
};

using enum Source;

constexpr auto kWlanVariables = std::to_array<WlanVariable>({
    {"wl_txctrl_web", kKey, "wl_tpscale"},
    {"wl_disablecoext", kKey, "wl_disablecoext"},
    {"wl_sectype", kKey, "wl_sectype"},
    {"wds_endis_fun", kKey, "wds_endis_fun"},
    {"endis_wl_radio", kRadioOn24},
    {"wl_get_keyno", kKey, "wl_key"},
    {"wl_get_keylength", kKey, "wl_key_length"},
    {"wps_status", kKey, "wps_status"},
    {"wps_alert", kWpsAlert, "wps_alert"},
    {"wl_key1", kKey, "wl_key1"},
    {"wl_key2", kKey, "wl_key2"},
    {"wl_key3", kKey, "wl_key3"},
    {"wl_key4", kKey, "wl_key4"},
    {"wep_64_key1", kKey, "wl_wep_64_key1"},
    {"wep_64_key2", kKey, "wl_wep_64_key2"},
    {"wep_64_key3", kKey, "wl_wep_64_key3"},
    {"wep_64_key4", kKey, "wl_wep_64_key4"},
    {"wep_128_key1", kKey, "wl_wep_128_key1"},
    {"wep_128_key2", kKey, "wl_wep_128_key2"},
    {"wep_128_key3", kKey, "wl_wep_128_key3"},
    {"wep_128_key4", kKey, "wl_wep_128_key4"},
    {"get_wpae_mode", kKey, "wl_wpae_mode"},
    {"get_radiusSerIp", kKey, "wl_radiusSerIp"},
    {"get_radiusPort", kKey, "wl_radiusPort"},
    {"get_endis_guestNet", kKey, "wl_endis_guestNet"},
    {"get_endis_guestSSIDbro", kKey, "wl_endis_guestSSIDbro"},
    {"get_endis_allow_guest", kKey, "wl_endis_allow_guest"},
    {"wl_get_channel", kKey, "wl_hidden_channel"},
    {"wl_get_countryA", kCountry},
    {"old_endis_ssid_broadcast", kKey, "endis_ssid_broadcast"},
    {"wps_progress_status", kWpsProgress},
    {"guest_mode_flag", kKey, "guest_network_mode"},
    {"old_wds_endis_fun", kKey, "wds_endis_fun"},
    {"old_sectype", kKey, "wl_sectype"},
    {"wlg1_sectype", kKey, "wlg1_sectype"},
    {"hidden_dfs_channel", kDfsHold},
    {"wla_txctrl_web", kKey, "wla_tpscale"},
    {"wla_disablecoext", kKey, "wla_disablecoext"},
    {"wla_sectype", kKey, "wla_sectype"},
    {"wla_wds_endis_fun", kKey, "wla_wds_endis_fun"},
    {"endis_wla_radio", kRadioOn5},
    {"wla_get_keyno", kKey, "wla_key"},
    {"wla_get_keylength", kKey, "wla_key_length"},
    {"wla_key1", kKey, "wla_key1"},
    {"wla_key2", kKey, "wla_key2"},
    {"wla_key3", kKey, "wla_key3"},
    {"wla_key4", kKey, "wla_key4"},
    {"wep_64_key1_a", kKey, "wla_wep_64_key1"},
    {"wep_64_key2_a", kKey, "wla_wep_64_key2"},
    {"wep_64_key3_a", kKey, "wla_wep_64_key3"},
    {"wep_64_key4_a", kKey, "wla_wep_64_key4"},
    {"wep_128_key1_a", kKey, "wla_wep_128_key1"},
    {"wep_128_key2_a", kKey, "wla_wep_128_key2"},
    {"wep_128_key3_a", kKey, "wla_wep_128_key3"},
    {"wep_128_key4_a", kKey, "wla_wep_128_key4"},
    {"get_wpae_mode_a", kKey, "wla_wpae_mode"},
    {"get_radiusSerIp_a", kKey, "wla_radiusSerIp"},
    {"get_radiusPort_a", kKey, "wla_radiusPort"},
    {"get_endis_guestNet_a", kKey, "wla_endis_guestNet"},
    {"get_endis_guestSSIDbro_a", kKey, "wla_endis_guestSSIDbro"},
    {"get_endis_allow_guest_a", kKey, "wla_endis_allow_guest"},
    {"wla_get_channel", kChannel5},
    {"old_wla_endis_ssid_broadcast", kKey, "wla_endis_ssid_broadcast"},
    {"get_enable_video_value", kKey, "wla_enable_video_value"},
    {"wla_guest_mode_flag", kKey, "wla_guest_network_mode"},
    {"wla1_sectype", kKey, "wla1_sectype"},
});

// Channels a repeating 5 GHz radio shows instead of a radar channel.
constexpr int kDfsStandInNorthAmerica = 153;
constexpr int kDfsStandInWorldwide = 44;

bool repeats_on_5ghz() {
  return config_match("wds_repeater_basic_a", "0") && config_match("wla_wds_endis_fun", "1");
}

int shown_channel_5ghz() {
  const int channel = radio_current_channel("wla_");
  if (!repeats_on_5ghz() || !dfs_channel_in_use()) return channel;
  if (firmware_region_is("NA")) return kDfsStandInNorthAmerica;
  if (firmware_region_is("WW")) return kDfsStandInWorldwide;
  return channel;
}

std::string variable_value(const WlanVariable& row) {
  switch (row.source) {
    case kKey: return std::string(config_get(row.key));
    case kRadioOn24: return radio_is_on("bgn") ? "1" : "0";
    case kRadioOn5: return radio_is_on("an") ? "1" : "0";
    case kWpsAlert: {
      std::string value(config_get(row.key));
      core::config_set(row.key, "0");
      return value;
    }
    case kCountry: return firmware_region_is("NA") ? "10" : std::string(config_get("wl_country"));
    case kWpsProgress: return core::read_first_line("/tmp/wps_process_state");
    case kDfsHold: return repeats_on_5ghz() ? "1" : "0";
    case kChannel5: return std::to_string(shown_channel_5ghz());
  }
  return {};
}

/* ---- Radar detections ---- */

constexpr std::string_view kRadarCommand = "/usr/sbin/radardetect_cli -f";
constexpr std::size_t kRadarLineMax = 63;

struct RadarSection {
  std::string_view marker;
  std::string_view name;
};
constexpr std::array<RadarSection, 4> kRadarSections{{
    {"HT20:", "dfs_radar_20"},
    {"HT40:", "dfs_radar_40"},
    {"HT80:", "dfs_radar_80"},
    {"HT160:", "dfs_radar_160"},
}};

// Splits like the C library's token splitter: delimiters before a token are
// skipped, the token ends at the next delimiter, which is used up.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : rest_(text) {}
  std::string_view next(std::string_view delimiters) {
    const std::size_t start = rest_.find_first_not_of(delimiters);
    if (start == std::string_view::npos) {
      rest_ = {};
      return {};
    }
    rest_.remove_prefix(start);
    const std::size_t end = rest_.find_first_of(delimiters);
    const std::string_view token = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return token;
  }

 private:
  std::string_view rest_;
};

// The number a token holds between blanks, line ends and commas; "" when it
// is not a plain decimal number (only numbers go into the script).
std::string_view token_number(std::string_view token) {
  constexpr std::string_view kAround = " \t\r\n,";
  const std::size_t start = token.find_first_not_of(kAround);
  if (start == std::string_view::npos) return {};
  token = token.substr(start, token.find_last_not_of(kAround) - start + 1);
  for (char c : token) {
    if (c < '0' || c > '9') return {};
  }
  return token;
}

}  // namespace

void show_wlan_variable(std::FILE* out, TemplateArgs) {
  std::string text;
  for (const WlanVariable& row : kWlanVariables) {
    // Every value is escaped for the script string, so that no stored text
    // (a RADIUS address, a WEP key) can end the string or the script.
    if (row.source == kDfsHold) {
      text += "var " + std::string(row.name) + "=" + variable_value(row) + ";\n";
    } else {
      text += "var " + std::string(row.name) + "=\"" + core::escape_script_text(variable_value(row)) + "\";\n";
    }
  }
  write_text(out, text);
}

std::string radar_arrays(std::string_view answer) {
  std::string text;
  std::array<bool, kRadarSections.size()> seen{};
  bool open = false;
  while (!answer.empty()) {
    // Lines as a fixed buffer reads them: a long line arrives in pieces.
    const std::size_t newline = answer.find('\n');
    const std::size_t size = std::min(newline == std::string_view::npos ? answer.size() : newline + 1,
                                      kRadarLineMax);
    const std::string_view line = answer.substr(0, size);
    answer.remove_prefix(size);

    bool marker = false;
    for (std::size_t i = 0; i < kRadarSections.size(); ++i) {
      if (line.find(kRadarSections[i].marker) == std::string_view::npos) continue;
      if (open) text += "{}];\n";
      text += "var " + std::string(kRadarSections[i].name) + "=[";
      seen[i] = open = marker = true;
      break;
    }
    if (marker || !open) continue;
    Tokens tokens(line);
    tokens.next("channel:");
    const std::string_view channel = token_number(tokens.next("channel:"));
    const std::string_view expire = token_number(tokens.next("expire:"));
    if (channel.empty() || expire.empty()) continue;
    text += "{\"channel\":" + std::string(channel) + ", \"expire\":" + std::string(expire) + "},";
  }
  if (open) text += "{}];\n";
  for (std::size_t i = 0; i < kRadarSections.size(); ++i) {
    if (!seen[i]) text += std::string(kRadarSections[i].name) + "=[{}];\n";
  }
  return text;
}

void dfs_radar_detect(std::FILE* out, TemplateArgs) {
  write_text(out, radar_arrays(platform::read_command_output(kRadarCommand).value_or("")));
}

}  // namespace orvik::template_
