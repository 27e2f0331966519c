// The guest network of each radio: its switch, SSID and security, and what
// the app's dashboard shows of it.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/text/validate.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"
#include "soap/soap_transaction.h"
#include "soap/soap_wlan_services.h"
#include "template/state/state_radio.h"

namespace orvik::soap {
namespace {

// Longest NewSecurityMode text set_guest_enabled2 accepts.
constexpr std::size_t kSecurityModeMax = 16;
constexpr std::size_t kSwitchShownMax = 7;
constexpr std::array<std::string_view, 4> kKeyElements{"NewKey1", "NewKey2", "NewKey3", "NewKey4"};

// One security word the app may send for a guest network, and the sectype it stores.
struct GuestMode {
  std::string_view word;
  std::string_view sectype;
  std::string_view key;  // passphrase key (WPA) or the WEP key length
};
// Both WEP words store sectype "2" and differ only in key length: 5 characters for WEP64, 13 for
// WEP128. store_security picks the key slots by comparing this length to "5".
constexpr std::array<GuestMode, 2> kWepModes{{
    {"WEP64", "2", "5"},
    {"WEP128", "2", "13"},
}};
// "Mixed WPA" is a second word for the same mixed mode, sectype "5", stored under wpas_psk.
constexpr std::array<GuestMode, 4> kWpaModes{{
    {"WPA-PSK", "3", "wpa1_psk"},
    {"WPA2-PSK", "4", "wpa2_psk"},
    {"WPA-PSK/WPA2-PSK", "5", "wpas_psk"},
    {"Mixed WPA", "5", "wpas_psk"},
}};
constexpr std::string_view kOpenWord = "None";

// Linear search with an exact, case-sensitive comparison; nullptr when no word matches.
template <std::size_t N>
const GuestMode* find_mode(const std::array<GuestMode, N>& modes, std::string_view word) {
  for (const GuestMode& m : modes)
    if (m.word == word) return &m;
  return nullptr;
}

// A guest network's security as checked, ready to store.
struct GuestSecurity {
  // Starts as open security ("1"). read_security sets at most one of wep and wpa, and both point
  // into the static tables above.
  std::string_view sectype = "1";
  const GuestMode* wep = nullptr;
  std::array<std::string, 4> wep_keys;
  const GuestMode* wpa = nullptr;
  std::string passphrase;  // as stored
};

// nullopt when the mode's keys are missing or invalid. A word that names no
// mode is open security when `other_is_open`, refused otherwise ("None"
// is always open).
std::optional<GuestSecurity> read_security(const SoapItems& items, std::string_view word, bool other_is_open) {
  GuestSecurity s;
  // WEP needs all four NewKey elements, each accepted by core::is_wep_key. The word's length is
  // not compared with the keys here.
  if ((s.wep = find_mode(kWepModes, word))) {
    s.sectype = s.wep->sectype;
    for (std::size_t i = 0; i < kKeyElements.size(); ++i) {
      const std::optional<std::string_view> key = soap_item(kKeyElements[i], items);
      if (!key || !core::is_wep_key(key)) return std::nullopt;
      s.wep_keys[i] = std::string(*key);
    }
  } else if ((s.wpa = find_mode(kWpaModes, word))) {
    s.sectype = s.wpa->sectype;
    std::optional<std::string> passphrase = passphrase_to_store(soap_item("NewKey1", items));
    if (!passphrase) return std::nullopt;
    s.passphrase = std::move(*passphrase);
  } else if (word != kOpenWord && !other_is_open) {
    return std::nullopt;
  }
  return s;
}

// The sectype is always written. WEP writes key_length and stores each key both in its length's
// slot and in keyN; WPA writes only the passphrase under its mode's key. For open security,
// earlier keys stay stored.
void store_security(const WlanBand& band, const GuestSecurity& s) {
  const std::string_view p = band.guest_prefix;
  core::config_set(band_key(p, "sectype"), s.sectype);
  if (s.wep) {
    const bool short_keys = s.wep->key == "5";
    core::config_set(band_key(p, "key_length"), s.wep->key);
    for (std::size_t i = 0; i < s.wep_keys.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      core::config_set(band_key(p, (short_keys ? "wep_64_key" : "wep_128_key") + n), s.wep_keys[i]);
      core::config_set(band_key(p, "key" + n), s.wep_keys[i]);
    }
  }
  if (s.wpa) core::config_set(band_key(p, s.wpa->key), s.passphrase);
}

// Security is stored before the SSID, then the restart is marked and OK is answered. Callers reach
// this only after every input has been accepted.
void finish(SoapCall& call, const WlanBand& band, const std::string& ssid, const GuestSecurity& s) {
  store_security(band, s);
  core::config_set(band_key(band.guest_prefix, "ssid"), ssid);
  soap_mark_restart(kRestartWireless);
  answer_code(call, kCodeOk);
}

// The guest network's key as GetGuestAccessNetworkInfo shows it.
std::string shown_key(std::string_view prefix) {
  // For WEP, key_length "5" shows wep_64_key1 and any other length shows wep_128_key1. Sectypes
  // "3" to "5" show the passphrase; anything else shows an empty key.
  const std::string sectype(core::config_get(band_key(prefix, "sectype")));
  if (sectype == "2") {
    const std::string length(core::config_get(band_key(prefix, "key_length")));
    return xml_escape(core::config_get(band_key(prefix, length == "5" ? "wep_64_key1" : "wep_128_key1")));
  }
  if (sectype == "3" || sectype == "4" || sectype == "5") return passphrase_shown(stored_wpa_passphrase(prefix));
  return "";
}

}  // namespace

// A refused switch value answers kCodeInvalid. The value is stored, and a restart marked, only
// when it differs from the stored one, so repeating the current setting answers OK without a
// restart.
void set_guest_enabled(SoapCall& call, const WlanBand& band) {
  const std::optional<char> on = switch_input(soap_item("NewGuestAccessEnabled", *call.items));
  if (!on) return answer_code(call, kCodeInvalid);
  const std::string value(1, *on);
  if (!core::config_match(band.guest_switch, value)) {
    core::config_set(band.guest_switch, value);
    soap_mark_restart(kRestartWireless);
  }
  answer_code(call, kCodeOk);
}

void set_guest_enabled2(SoapCall& call, const WlanBand& band) {
  const SoapItems& items = *call.items;
  const std::optional<std::string_view> on = soap_item("NewGuestAccessEnabled", items);
  const std::optional<std::string> ssid = ssid_to_store(soap_item("NewSSID", items));
  const std::optional<std::string_view> mode = soap_item("NewSecurityMode", items);
  // NewGuestAccessEnabled must be 0 or 1, the SSID must be valid, and the mode word must be
  // present and at most 16 characters, before any security key is read.
  if (!core::is_zero_or_one(on) || !ssid || !mode || mode->size() > kSecurityModeMax)
    return answer_code(call, kCodeInvalid);
  // true: a word naming no mode turns guest security off instead of refusing the call.
  const std::optional<GuestSecurity> security = read_security(items, *mode, true);
  if (!security) return answer_code(call, kCodeInvalid);
  // The switch is written only when it changes, but finish marks a restart in every case.
  if (!core::config_match(band.guest_switch, *on)) core::config_set(band.guest_switch, *on);
  finish(call, band, *ssid, *security);
}

void set_guest_network(SoapCall& call, const WlanBand& band) {
  const SoapItems& items = *call.items;
  const std::optional<std::string> ssid = ssid_to_store(soap_item("NewSSID", items));
  const std::optional<std::string_view> mode = soap_item("NewSecurityMode", items);
  if (!ssid || !mode) return answer_code(call, kCodeInvalid);
  // false: unlike set_guest_enabled2, a word naming no mode refuses the call.
  const std::optional<GuestSecurity> security = read_security(items, *mode, false);
  if (!security) return answer_code(call, kCodeInvalid);
  finish(call, band, *ssid, *security);
}

void get_guest_enabled(SoapCall& call, const WlanBand& band) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewGuestAccessEnabled",
                                   xml_escape(core::config_get_cut(band.guest_switch, kSwitchShownMax)))
                             .finish(kCodeOk));
}

// The WEP word is narrowed by the stored key_length: "5" is WEP64 and anything else is WEP128,
// matching the words set_guest_network accepts.
void get_guest_network_info(SoapCall& call, const WlanBand& band) {
  const std::string_view p = band.guest_prefix;
  std::string mode(encryption_word(p));
  if (mode == "WEP") mode = core::config_match(band_key(p, "key_length"), "5") ? "WEP64" : "WEP128";
  SoapReply reply(call.service, call.action);
  reply.line("NewSSID", ssid_shown(core::config_get(band_key(p, "ssid"))))
      .line("NewSecurityMode", mode)
      .line("NewKey", shown_key(p));
  // Only the 2.4 GHz reply carries the Schedule element, always "0".
  if (!band.is_5g) reply.line("Schedule", "0");
  soap_respond(call.out, reply.finish(kCodeOk));
}

void get_guest_dashboard_info(SoapCall& call, const WlanBand& band) {
  const std::string_view p = band.guest_prefix;
  // Reported as up only when the radio is live and the guest switch is "1".
  const bool up = template_::radio_is_on(band.radio_name) && core::config_match(band.guest_switch, "1");
  const std::string_view word = encryption_word(p);
  std::string passphrase = "None";
  if (word == "WEP") passphrase = xml_escape(wep_key_in_use(p));
  else if (word != "None") passphrase = passphrase_shown(stored_wpa_passphrase(p));
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewEnable", up ? "1" : "0")
                             .line("NewSSID", ssid_shown(core::config_get(band_key(p, "ssid"))))
                             .line("NewBasicEncryptionModes", word)
                             .line("NewPassphrase", passphrase)
                             .line("NewChannel", xml_escape(channel_status(band)))
                             .finish(kCodeOk));
}

}  // namespace orvik::soap
