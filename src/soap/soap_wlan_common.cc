// What the WLANConfiguration handlers share: the SSID and passphrase forms,
// the security words, the region and channel lists of a radio and the
// channel it reports.
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/text/console_value.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "core/text/validate.h"
#include "core/text/wireless_text.h"
#include "platform/command_runner.h"
#include "soap/soap_response.h"
#include "soap/soap_wlan_services.h"
#include "soap/soap_wlan_tables.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kFirmwareRegionFile = "/tmp/firmware_region";
constexpr std::string_view kFixedRegion = "NA";
constexpr std::string_view kFallbackRegionName = "United States";
constexpr std::string_view kRadioProgram = "/usr/sbin/wlan";
constexpr std::size_t kChannelLineMax = 127;
constexpr std::size_t kWepKeyShownMax = 31;

// Links a stored sectype value to the word the app shows and to the config key suffix that holds
// that mode's passphrase.
struct SecurityWord {
  std::string_view sectype;
  std::string_view word;
  std::string_view passphrase_key;
};
// Only sectypes "3", "4" and "5" are WPA. Index 2, the mixed mode, also serves as the default
// passphrase key in stored_wpa_passphrase.
constexpr std::array<SecurityWord, 3> kWpaModes{{
    {"3", "WPA-PSK", "wpa1_psk"},
    {"4", "WPA2-PSK", "wpa2_psk"},
    {"5", "WPA-PSK/WPA2-PSK", "wpas_psk"},
}};
constexpr std::string_view kWepSectype = "2";

// True only when the HTTP_USER_AGENT environment variable exists and contains "Android"; a missing
// variable gives false.
bool android_client() {
  const char* agent = std::getenv("HTTP_USER_AGENT");
  return agent && std::string_view(agent).find("Android") != std::string_view::npos;
}

// Cuts at the first CR or LF, then to at most max characters; with no line end, find_first_of
// returns npos and the whole text is kept.
std::string first_line(std::string_view text, std::size_t max) {
  text = text.substr(0, text.find_first_of("\r\n"));
  return std::string(text.substr(0, max));
}

// Leading decimal digits as a number, as the radio's own programs read
// their keys; 0 for none.
int leading_number(std::string_view text) { return std::atoi(std::string(text).c_str()); }

}  // namespace

// Plain concatenation with no separator: prefix "p_" and name "ssid" give "p_ssid".
std::string band_key(std::string_view prefix, std::string_view name) {
  std::string key(prefix);
  key += name;
  return key;
}

// Sends only a response code, with no value elements, under the call's service and action.
void answer_code(SoapCall& call, int code) { soap_respond_code(call.out, call.service, call.action, code); }

// Returns nullopt for anything outside 0..1. Otherwise it returns "1" or "0" according to the last
// character of the accepted text.
std::optional<std::string_view> decimal_bit(std::optional<std::string_view> element) {
  if (!core::is_integer_in_range(element, 0, 1)) return std::nullopt;
  return element->ends_with('1') ? "1" : "0";
}

// Undoes HTML entities, checks the result as an SSID and returns it in stored form; nullopt when
// the element is missing or invalid.
std::optional<std::string> ssid_to_store(std::optional<std::string_view> element) {
  if (!element) return std::nullopt;
  const std::string ssid = core::unescape_html_text(*element);
  if (!core::is_ssid_value(ssid)) return std::nullopt;
  return core::encode_ssid_text(ssid);
}

// The same path as ssid_to_store, using the WPA passphrase rules and encoding.
std::optional<std::string> passphrase_to_store(std::optional<std::string_view> element) {
  if (!element) return std::nullopt;
  const std::string passphrase = core::unescape_html_text(*element);
  if (!core::is_wpa_passphrase(passphrase)) return std::nullopt;
  return core::encode_passphrase_text(passphrase);
}

// The reverse of ssid_to_store: decode the stored form, then HTML-escape it for the reply.
std::string ssid_shown(std::string_view stored) { return core::escape_html_text(core::decode_ssid_text(stored)); }

// Android clients get every '&' of the already escaped text escaped again, so "x&amp;y" is sent as
// "x&#38;amp;y". Other clients get the singly escaped text.
std::string passphrase_shown(std::string_view stored) {
  std::string shown = core::escape_html_text(core::decode_passphrase_text(stored));
  if (!android_client()) return shown;
  std::string twice;
  for (char c : shown) {
    if (c == '&') twice += "&#38;";
    else twice += c;
  }
  return twice;
}

// Sectype "2" is WEP and "3" to "5" are the WPA words. Any other value, including an unset key,
// reports "None".
std::string_view encryption_word(std::string_view prefix) {
  const std::string sectype(core::config_get(band_key(prefix, "sectype")));
  if (sectype == kWepSectype) return "WEP";
  for (const SecurityWord& mode : kWpaModes)
    if (sectype == mode.sectype) return mode.word;
  return "None";
}

// When the sectype is not a WPA one, for example WEP or open, this falls back to the mixed-mode
// key wpas_psk.
std::string stored_wpa_passphrase(std::string_view prefix) {
  const std::string sectype(core::config_get(band_key(prefix, "sectype")));
  std::string_view key = kWpaModes[2].passphrase_key;
  for (const SecurityWord& mode : kWpaModes)
    if (sectype == mode.sectype) key = mode.passphrase_key;
  return std::string(core::config_get(band_key(prefix, key)));
}

// Reads the active key number from prefix+"key" and returns prefix+"key"+number cut to 31
// characters; for example, key "2" reads prefix+"key2".
std::string wep_key_in_use(std::string_view prefix) {
  const std::string number(core::config_get(band_key(prefix, "key")));
  return core::config_get_cut(band_key(prefix, "key" + number), kWepKeyShownMax);
}

std::string firmware_region() { return core::read_first_line(kFirmwareRegionFile); }

// Under the fixed region the fallback name is always shown. Otherwise the stored wl_country number
// is looked up, and the fallback is used when it names no region.
std::string region_shown() {
  if (same_word(firmware_region(), kFixedRegion)) return std::string(kFallbackRegionName);
  return std::string(region_name(core::config_get("wl_country")).value_or(kFallbackRegionName));
}

// Does nothing under the fixed region, and text that names no known region is dropped silently;
// otherwise the region's number is stored in wl_country.
void store_region(std::string_view text) {
  if (same_word(firmware_region(), kFixedRegion)) return;
  if (const WlanRegion* region = region_by_text(text))
    core::config_set("wl_country", std::to_string(region->number));
}

// The 2.4 GHz list depends only on the stored country. For 5 GHz, core::console_with_value is
// called with "region_code=" and the country before the list is built, and the list also depends
// on wla_simple_mode.
std::string band_channel_list(const WlanBand& band) {
  const std::string country(core::config_get("wl_country"));
  if (!band.is_5g) return std::string(channel_list_24(country));
  core::console_with_value("region_code=", country);
  return std::string(channel_list_5(country, core::config_get("wla_simple_mode")));
}

// The 2.4 GHz modes depend only on wl_sectype; the 5 GHz modes also depend on the stored country.
std::string band_supported_modes(const WlanBand& band) {
  if (!band.is_5g) return std::string(supported_modes_24(core::config_get("wl_sectype")));
  const std::string country(core::config_get("wl_country"));
  return std::string(supported_modes_5(country, core::config_get("wla_sectype")));
}

// Writes "5" to the given WPS status key.
void mark_wps_configured(std::string_view key) { core::config_set(key, "5"); }

void mark_wps_configured_both() {
  mark_wps_configured(kWlan24.wps_status_key);
  mark_wps_configured(kWlan5.wps_status_key);
}

// Runs the radio program with "radio", the band's query name and "--channel", and reports "--"
// when that command gives no output. Only the first output line, at most 127 characters, is used.
std::string channel_status(const WlanBand& band) {
  const std::array<std::string_view, 4> query{kRadioProgram, "radio", band.radio_query, "--channel"};
  const std::optional<std::string> output = platform::read_argv_output(query);
  if (!output) return "--";
  const std::string line = first_line(*output, kChannelLineMax);
  std::string channel;
  // Each " + " collapses to "+". The extra i += 2 plus the loop's ++i skips all three characters,
  // so "36 + 40" becomes "36+40".
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 3, " + ") == 0) {
      channel += '+';
      i += 2;
    } else {
      channel += line[i];
    }
  }
  // A line starting with '0' is taken to mean the radio has no channel yet.
  const bool none = line.starts_with('0');
  // A nonzero hidden channel setting reports the bare channel, or "--" when there is none.
  // Otherwise the channel is automatic: "Auto(36+40)", or just "Auto" when there is none.
  if (leading_number(core::config_get(band.hidden_channel_key)) != 0) return none ? "--" : channel;
  return none ? "Auto" : "Auto(" + channel + ")";
}

}  // namespace orvik::soap
