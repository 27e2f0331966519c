/*
 * Implements the wireless-page template functions that write one value or label each. They read
 * configuration values, a status file under /tmp or /proc, or the answer of a radio command.
 * Region numbers become language keys through one column of kRegionLabels per function, and
 * English names through kRegionNames. Mode settings pick a speed class whose Mbit/s figure forms
 * the language key. Command answers, first lines of status files and WDS peers are HTML-escaped
 * before writing, and all_mode_strings escapes its labels for script strings.
 */
#include "template/wireless_functions.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/config.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "platform/command_runner.h"
#include "template/page_text.h"
#include "template/state/state_files.h"
#include "template/state/state_interfaces.h"
#include "template/state/state_radio.h"
#include "template/state/state_region.h"
#include "template/strings/language.h"

namespace orvik::template_ {
namespace {

using core::config_get;
using core::config_match;

// firmware_region_is compares only the first line of this file.
constexpr std::string_view kFirmwareRegionFile = "/tmp/firmware_region";
constexpr std::string_view kWpsPinFile = "/tmp/wpspin";
constexpr std::string_view kWpsStateFile = "/tmp/wps_process_state";
constexpr std::string_view kUnknownMac = "----";
// wl_mode compares its argument with this exact text to choose the 5 GHz settings.
constexpr std::string_view kPrefix5 = "wla_";
// The band name radio_is_on takes for 2.4 GHz; the 5 GHz band is passed as "an".
constexpr std::string_view kBand24 = "bgn";
// The wps_status and wla_wps_status value that wl_wps and wla_wps show as configured; any other
// value shows as not configured.
constexpr std::string_view kWpsConfigured = "5";

// The language key that names each wireless region number, per function;
// "" where the function does not know the number.
struct RegionLabel {
  std::string_view number;
  std::string_view wl;      // wl_country
  std::string_view wla;     // wla_country
  std::string_view wla_na;  // wla_country_na
};

// Each function reads its own column. For number "10", wl_country shows coun_na, wla_country shows
// coun_us and wla_country_na shows coun_na. Number "22" has only a wl entry, so the two 5 GHz
// functions fall back to coun_eu.
constexpr std::array<RegionLabel, 23> kRegionLabels{{
    {"0", "coun_af", "coun_af", "coun_af"},
    {"1", "coun_as", "coun_as", "coun_as"},
    {"2", "coun_au", "coun_au", "coun_au"},
    {"3", "coun_ca", "coun_ca", "coun_ca"},
    {"4", "coun_eu", "coun_eu", "coun_eu"},
    {"5", "coun_is", "coun_is", "coun_is"},
    {"6", "coun_jp", "coun_jp", "coun_jp"},
    {"7", "coun_ko", "coun_ko", "coun_ko"},
    {"8", "coun_mx", "coun_mx", "coun_mx"},
    {"9", "coun_sa", "coun_sa", "coun_sa"},
    {"10", "coun_na", "coun_us", "coun_na"},
    {"11", "", "coun_ch", "coun_ch"},
    {"12", "", "coun_in", "coun_in"},
    {"13", "", "coun_ma", "coun_ma"},
    {"14", "", "coun_md_1", "coun_md_1"},
    {"15", "", "coun_md_2", "coun_md_2"},
    {"16", "", "coun_md_3", "coun_md_3"},
    {"17", "", "coun_md_4", "coun_md_4"},
    {"18", "", "coun_md_5", "coun_md_5"},
    {"19", "coun_ru", "coun_ru", "coun_ru"},
    {"20", "", "coun_si", "coun_si"},
    {"21", "", "coun_ta", "coun_ta"},
    {"22", "coun_middle_east", "", ""},
}};
// Shown for a number with no row, such as "010" or "", and for a row whose column is empty.
constexpr std::string_view kRegionFallbackLabel = "coun_eu";

// The regions the app names, in the order it looks them up.
struct RegionName {
  std::string_view name;
  std::string_view number;
};

// More than one name can share a number: "United States" and "North America" are both "10".
// region_english_name returns the first row found, so row order decides which name is shown.
constexpr std::array<RegionName, 23> kRegionNames{{
    {"Africa", "0"},
    {"Asia", "1"},
    {"Australia", "2"},
    {"Europe", "4"},
    {"Israel", "5"},
    {"Japan", "6"},
    {"Korea", "7"},
    {"Mexico", "8"},
    {"South America", "9"},
    {"Russia", "19"},
    {"United States", "10"},
    {"North America", "10"},
    {"Canada", "3"},
    {"China", "11"},
    {"India", "12"},
    {"Malaysia", "13"},
    {"Middle East(Algeria/Syria/Yemen)", "14"},
    {"Middle East(Iran/Lebanon/Qatar", "15"},
    {"Middle East(Turkey/Egypt/Tunisia/Kuwait)", "16"},
    {"Middle East(Saudi Arabia)", "17"},
    {"Middle East(United Arab Emirates)", "18"},
    {"Singapore", "20"},
    {"Taiwan", "21"},
}};
// Also what wireless_region_Eng shows whenever the firmware region is NA, whatever the configured
// country.
constexpr std::string_view kDefaultRegionName = "United States";

// Maximum rate of each mode class of a band, in Mbit/s.
struct BandSpeeds {
  std::string_view low, middle, high;
};
// Each band has three classes, and the 5 GHz figures sit one class above the 2.4 GHz ones.
constexpr BandSpeeds kSpeeds24{"54", "347", "800"};
constexpr BandSpeeds kSpeeds5{"347", "800", "1733"};

// Simple modes "3", "5", "6" and "9" give the high class, and "2" and "8" the middle class. Any
// other text, empty included, gives the low class. For example, "8" on 5 GHz yields "800", which
// becomes the key wlan_mode_800.
std::string_view speed_of_mode(std::string_view simple_mode, const BandSpeeds& speeds) {
  if (simple_mode == "3" || simple_mode == "5" || simple_mode == "6" || simple_mode == "9") return speeds.high;
  if (simple_mode == "2" || simple_mode == "8") return speeds.middle;
  return speeds.low;
}

// `column` is a member pointer that selects which RegionLabel field this function reads. The
// number is matched as exact text, so "010" does not match "10". Since each number has one row,
// the loop that runs without a break still finds at most one label.
void write_region_label(std::FILE* out, std::string_view key, std::string_view RegionLabel::*column) {
  const std::string_view number = config_get(key);
  std::string_view label = kRegionFallbackLabel;
  for (const RegionLabel& row : kRegionLabels) {
    // A matching row whose column is empty leaves the fallback label in place.
    if (row.number == number && !(row.*column).empty()) label = row.*column;
  }
  write_text(out, lookup_text(label));
}

// A network the push button cannot serve: WEP, WPA-PSK alone or
// enterprise security, a hidden SSID or a radio that is off.
bool band_unusable(std::string_view sectype_key, std::string_view broadcast_key, std::string_view band) {
  // Security types "6", "2" and "3" match the enterprise, WEP and WPA-PSK labels of show_security.
  // Any one of the listed conditions makes the band unusable.
  const std::string_view sectype = config_get(sectype_key);
  return sectype == "6" || sectype == "2" || sectype == "3" || config_match(broadcast_key, "0") ||
         !radio_is_on(band);
}

// Either band's access control switch counts, but only the 2.4 GHz entry count wl_acl_num is read
// for both bands.
bool access_list_on_while_empty() {
  const bool on = config_match("wl_access_ctrl_on", "1") || config_match("wla_access_ctrl_on", "1");
  const std::string_view count = config_get("wl_acl_num");
  return on && (count.empty() || count == "0");
}

// A command that gives no answer shows "--". Only the first line of the answer is used, passed to
// shown_channel.
void write_channel(std::FILE* out, std::string_view command, std::string_view hidden_channel_key) {
  const auto answer = platform::read_command_output(command);
  if (!answer) return write_text(out, "--");
  const std::string line = answer->substr(0, answer->find('\n'));
  // A hidden channel whose leading number is nonzero counts as set by hand.
  const bool fixed = leading_number(config_get(hidden_channel_key)) != 0;
  write_text(out, core::escape_html_text(shown_channel(line, fixed)));
}

void write_first_line(std::FILE* out, std::string_view path) {
  write_text(out, core::escape_html_text(core::read_first_line(path)));
}

// Folds only ASCII letters, so the comparison does not depend on the C locale the way toupper
// does.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// A linear scan that returns the first row with this number; unknown numbers, the empty one
// included, get the default name.
std::string_view region_english_name(std::string_view number) {
  for (const RegionName& row : kRegionNames) {
    if (row.number == number) return row.name;
  }
  return kDefaultRegionName;
}

// Sizes are compared first, so indexing region[i] stays in range. Each letter is then compared
// case-insensitively, so a file line "na" matches code "NA".
bool firmware_region_is(std::string_view code) {
  const std::string region = core::read_first_line(kFirmwareRegionFile);
  if (region.size() != code.size()) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (ascii_upper(region[i]) != ascii_upper(code[i])) return false;
  }
  return true;
}

std::string shown_channel(std::string_view line, bool fixed) {
  // A trailing carriage return is dropped, so "11\r" shows as "11".
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (fixed) {
    // In fixed mode, an answer that starts with '0' means no channel is shown.
    if (line.starts_with('0')) return "--";
    std::string shown;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Each " + " becomes "+": i += 2 plus the loop's ++i skips all three characters, so "36 + 40
      // + 44" becomes "36+40+44".
      if (line.substr(i).starts_with(" + ")) {
        shown += '+';
        i += 2;
      } else {
        shown += line[i];
      }
    }
    return shown;
  }
  // In automatic mode, "0" shows plain "Auto", "6" shows "Auto ( 6 )", and an empty line shows
  // "Auto (  )".
  if (line.starts_with('0')) return "Auto";
  return "Auto ( " + std::string(line) + " )";
}

// Writes "0" when both bands are unusable, when an access list is on while empty, or when WDS is
// on for both bands. Otherwise it writes "1", so one usable band is enough to offer the push
// button.
void wps_menu(std::FILE* out, TemplateArgs) {
  const bool both_unusable = band_unusable("wl_sectype", "endis_ssid_broadcast", kBand24) &&
                             band_unusable("wla_sectype", "wla_endis_ssid_broadcast", "an");
  const bool both_wds = config_match("wds_endis_fun", "1") && config_match("wla_wds_endis_fun", "1");
  write_text(out, both_unusable || access_list_on_while_empty() || both_wds ? "0" : "1");
}

void wds_enable(std::FILE* out, TemplateArgs) { write_text(out, wds_active() ? "1" : "0"); }

// The argument "bgn" reads interface ath1 and "an" reads ath0. Any other argument, a missing one
// included, writes nothing, and an empty address shows "----".
void wds_mac(std::FILE* out, TemplateArgs args) {
  const std::string_view band = arg_or_empty(args, 0);
  if (band != "bgn" && band != "an") return;
  const std::string mac = interface_mac(band == "bgn" ? "ath1" : "ath0");
  write_text(out, mac.empty() ? kUnknownMac : std::string_view(mac));
}

// Arguments "0", "1" and "2" pick their file, and any other value, a missing argument included,
// picks the ath01 file. At most 4096 bytes are read, and a missing file counts as empty.
void wds_macnode(std::FILE* out, TemplateArgs args) {
  const std::string_view which = arg_or_empty(args, 0);
  const std::string_view path = which == "0"   ? "/proc/sys/net/ath1/wdsnode"
                                : which == "1" ? "/proc/sys/net/ath0/wdsnode"
                                : which == "2" ? "/proc/sys/net/ath11/wdsnode"
                                               : "/proc/sys/net/ath01/wdsnode";
  constexpr std::size_t kPeerListMax = 4096;
  const std::string text = core::read_file_head(path, kPeerListMax).value_or("");
  std::string peers;
  std::size_t at = 0;
  while (at < text.size()) {
    // When no newline remains, find returns npos and min clamps the end to the text size, so a
    // last line without a newline is still read. Setting at past the size then ends the loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Keeps the first word after leading blanks. For example, "  66:77:88:99:AA:BB extra" gives
    // "66:77:88:99:AA:BB".
    const std::string_view peer = line.substr(0, line.find_first_of(" \t\r"));
    // Blank lines add nothing.
    if (peer.empty()) continue;
    if (!peers.empty()) peers += ' ';
    // Peers are joined by a space and each one ends with " #@#", giving "A #@# B #@#".
    peers += core::escape_html_text(peer) + " #@#";
  }
  write_text(out, peers);
}

// Only the first line is shown, so a file "start\nold" shows "start".
void pin_num(std::FILE* out, TemplateArgs) { write_first_line(out, kWpsPinFile); }

void wps_process_status(std::FILE* out, TemplateArgs) { write_first_line(out, kWpsStateFile); }

void wl_wps(std::FILE* out, TemplateArgs) {
  write_text(out, lookup_text(config_match("wps_status", kWpsConfigured) ? "configured" : "not_configured"));
}

void wla_wps(std::FILE* out, TemplateArgs) {
  write_text(out, lookup_text(config_match("wla_wps_status", kWpsConfigured) ? "configured" : "not_configured"));
}

// Writes six script variables, wlan_mode_1 to 3 for 2.4 GHz and an_wlan_mode_1 to 3 for 5 GHz.
// Each holds the label of its class's speed, escaped so it stays inside the double quotes.
void all_mode_strings(std::FILE* out, TemplateArgs) {
  const auto line = [&](std::string_view name, std::string_view speed) {
    const std::string label = core::escape_script_text(lookup_text("wlan_mode_" + std::string(speed)));
    write_text(out, "var " + std::string(name) + "=\"" + label + "\";\n");
  };
  line("wlan_mode_1", kSpeeds24.low);
  line("wlan_mode_2", kSpeeds24.middle);
  line("wlan_mode_3", kSpeeds24.high);
  line("an_wlan_mode_1", kSpeeds5.low);
  line("an_wlan_mode_2", kSpeeds5.middle);
  line("an_wlan_mode_3", kSpeeds5.high);
}

// Only the exact argument "wla_" selects 5 GHz; anything else, a missing argument included,
// selects 2.4 GHz. The label is followed by one space.
void wl_mode(std::FILE* out, TemplateArgs args) {
  const bool band5 = arg_or_empty(args, 0) == kPrefix5;
  const std::string_view speed =
      speed_of_mode(config_get(band5 ? "wla_simple_mode" : "wl_simple_mode"), band5 ? kSpeeds5 : kSpeeds24);
  write_text(out, std::string(lookup_text("wlan_mode_" + std::string(speed))) + " ");
}

// wla_country and wla_country_na both read the wla_country setting. They differ only in their
// column, for example at "10".
void wl_country(std::FILE* out, TemplateArgs) { write_region_label(out, "wl_country", &RegionLabel::wl); }
void wla_country(std::FILE* out, TemplateArgs) { write_region_label(out, "wla_country", &RegionLabel::wla); }
void wla_country_na(std::FILE* out, TemplateArgs) {
  write_region_label(out, "wla_country", &RegionLabel::wla_na);
}

// The 2.4 GHz answer comes from the 11g radio, and the 5 GHz answer from the 11a radio below.
void wl_channel(std::FILE* out, TemplateArgs) {
  write_channel(out, "wlan radio 11g --channel", "wl_hidden_channel");
}

void wla_channel(std::FILE* out, TemplateArgs) {
  write_channel(out, "wlan radio 11a --channel", "wla_hidden_channel");
}

// Writes the channel number as decimal text, so it needs no escaping.
void wla_get_channel(std::FILE* out, TemplateArgs) {
  write_text(out, std::to_string(radio_current_channel(kPrefix5)));
}

// The argument is the name of a configuration key. Only the first character of its value is read,
// so "42" shows sec_wpa2. A missing argument, an empty value or an unlisted character shows
// sec_off.
void show_security(std::FILE* out, TemplateArgs args) {
  const std::string_view key = arg_or_empty(args, 0);
  const std::string_view value = key.empty() ? std::string_view() : config_get(key);
  std::string_view label = "sec_off";
  if (!value.empty()) {
    switch (value.front()) {
      case '2': label = "sec_wep"; break;
      case '3': label = "sec_wpa"; break;
      case '4': label = "sec_wpa2"; break;
      case '5': label = "sec_wpas"; break;
      case '6': label = "sec_wpa_enterprise"; break;
      default: break;
    }
  }
  write_text(out, lookup_text(label));
}

void wireless_region_Eng(std::FILE* out, TemplateArgs) {
  // An NA firmware region overrides the configured country.
  write_text(out, firmware_region_is("NA") ? kDefaultRegionName : region_english_name(config_get("wl_country")));
}

// Without an argument nothing is written. The argument "bgn" asks about 2.4 GHz, and any other
// argument asks about 5 GHz.
void enable_ap_orNot(std::FILE* out, TemplateArgs args) {
  if (args.empty()) return;
  write_text(out, radio_is_on(args[0] == kBand24 ? kBand24 : "an") ? "1" : "0");
}

// "1" when dfs_channel_in_use reports true, otherwise "0".
void check_dfs(std::FILE* out, TemplateArgs) { write_text(out, dfs_channel_in_use() ? "1" : "0"); }

// "1" when region_is_known reports true, otherwise "0".
void valid_firmware_region(std::FILE* out, TemplateArgs) { write_text(out, region_is_known() ? "1" : "0"); }

}  // namespace orvik::template_
