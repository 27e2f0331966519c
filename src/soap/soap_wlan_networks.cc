// The main networks' setters: SSID, region, channel, wireless mode and
// security in one call. Every input is checked before anything is stored.
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/text/control_text.h"
#include "core/text/validate.h"
#include "soap/soap_response.h"
#include "soap/soap_transaction.h"
#include "soap/soap_wlan_services.h"
#include "soap/soap_wlan_tables.h"
#include "soap/soap_wlan_wep_keys.h"

namespace orvik::soap {
namespace {

// Longest WEP passphrase accepted; the shortest depends on the band.
constexpr std::size_t kWepPassphraseMax = 32;
// Only this exact NewWEPLength text selects 64-bit keys; any other text selects 128-bit keys.
constexpr std::string_view kWepLength64 = "64";
constexpr std::array<std::string_view, 4> kKeyElements{"NewKey1", "NewKey2", "NewKey3", "NewKey4"};

// What every main-network setter takes.
struct Network {
  std::string ssid;     // as stored
  std::string region;   // as the app names it
  std::string channel;  // normalised for the band
};

// SSID, region and channel are all required. The region text is not checked here, because
// store_region ignores names it does not know. The channel is normalised against the channel list
// of the country stored before this call.
std::optional<Network> read_network(const SoapCall& call, const WlanBand& band) {
  const SoapItems& items = *call.items;
  std::optional<std::string> ssid = ssid_to_store(soap_item("NewSSID", items));
  const std::optional<std::string_view> region = soap_item("NewRegion", items);
  const std::optional<std::string_view> channel = soap_item("NewChannel", items);
  if (!ssid || !region || !channel) return std::nullopt;
  const std::string list = band_channel_list(band);
  return Network{
      .ssid = std::move(*ssid),
      .region = std::string(*region),
      .channel = band.is_5g ? normalise_channel_5(*channel, list, firmware_region())
                            : normalise_channel_24(*channel, list),
  };
}

// The channel goes to both the band's channel key and its hidden channel key. A stored nonzero
// value makes channel_status report a fixed channel rather than "Auto(...)".
void store_network(const WlanBand& band, const Network& net, std::string_view sectype) {
  core::config_set(band_key(band.prefix, "ssid"), net.ssid);
  core::config_set(band_key(band.prefix, "sectype"), sectype);
  core::config_set(band.channel_key, net.channel);
  core::config_set(band.hidden_channel_key, net.channel);
  store_region(net.region);
}

// The mode code of a word, for the channel just stored; then the band's
// WPS status, the restart and the answer.
void finish(SoapCall& call, const WlanBand& band, const Network& net, std::string_view mode_word) {
  // The 2.4 GHz mode code also depends on the channel just stored, read as a leading number.
  const ModeSetting mode = band.is_5g ? mode_setting_5(mode_word)
                                      : mode_setting_24(mode_word, std::atoi(net.channel.c_str()));
  core::config_set(mode.key, mode.code);
  mark_wps_configured(band.wps_status_key);
  soap_mark_restart(kRestartWireless);
  answer_code(call, kCodeOk);
}

// The app's mode word, made one the band may use under the stored settings.
std::string normalised_mode(const WlanBand& band, std::string_view word) {
  return normalise_mode(word, band_supported_modes(band), band.is_5g ? kDefaultMode5 : kDefaultMode24);
}

// Case handling is left to same_word. Any word other than Open or Shared, including a missing one,
// is stored as "2".
std::string_view auth_code(std::string_view word) {
  if (same_word(word, "Open")) return "0";
  if (same_word(word, "Shared")) return "1";
  return "2";
}

// The four keys into P key1..4 and the slots of their length.
void store_wep_keys(const WlanBand& band, bool short_keys, const std::array<std::string, 4>& keys) {
  core::config_set(band_key(band.prefix, "key_length"), short_keys ? "5" : "13");
  const std::string_view slots = short_keys ? "wep_64_key" : "wep_128_key";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    core::config_set(band_key(band.prefix, "key" + n), keys[i]);
    core::config_set(band_key(band.prefix, std::string(slots) + n), keys[i]);
  }
}

}  // namespace

// Open security is stored as sectype "1". The mode word is normalised only after store_network, so
// it is checked against open security.
void set_no_security(SoapCall& call, const WlanBand& band) {
  const std::optional<Network> net = read_network(call, band);
  const std::optional<std::string_view> mode = soap_item("NewWirelessMode", *call.items);
  if (!net || !mode) return answer_code(call, kCodeInvalid);
  const std::string word(*mode);
  store_network(band, *net, "1");
  finish(call, band, *net, normalised_mode(band, word));
}

void set_wep_by_keys(SoapCall& call, const WlanBand& band) {
  const SoapItems& items = *call.items;
  const std::optional<Network> net = read_network(call, band);
  const std::optional<std::string_view> auth = soap_item("NewWEPAuthType", items);
  const std::optional<std::string_view> length = soap_item("NewWEPLength", items);
  if (!net || !auth || !length) return answer_code(call, kCodeInvalid);
  std::array<std::string, 4> keys;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // A missing key element becomes empty text and is then judged by core::is_wep_key like any
    // other.
    keys[i] = std::string(soap_item(kKeyElements[i], items).value_or(""));
    // A key with a line end or quote would break the radio's configuration.
    if (!core::is_wep_key(keys[i])) return answer_code(call, kCodeInvalid);
  }
  store_network(band, *net, "2");
  // A NewWEPLength other than "64" stores the keys as 128-bit keys.
  store_wep_keys(band, *length == kWepLength64, keys);
  core::config_set(band_key(band.prefix, "auth"), auth_code(*auth));
  // WEP always uses the band's fixed WEP mode word; no NewWirelessMode element is read.
  finish(call, band, *net, band.wep_mode_word);
}

void set_wep_by_passphrase(SoapCall& call, const WlanBand& band) {
  const SoapItems& items = *call.items;
  const std::optional<Network> net = read_network(call, band);
  const std::optional<std::string_view> auth = soap_item("NewWEPAuthType", items);
  const std::optional<std::string_view> length = soap_item("NewWEPLength", items);
  const std::optional<std::string_view> passphrase = soap_item("NewWEPPassphrase", items);
  // The passphrase must be between the band's minimum and 32 characters long and contain no
  // control characters.
  if (!net || !auth || !length || !passphrase || passphrase->size() < band.wep_passphrase_min ||
      passphrase->size() > kWepPassphraseMax || core::has_control_character(*passphrase))
    return answer_code(call, kCodeInvalid);
  const bool short_keys = *length == kWepLength64;
  std::array<std::string, 4> keys;
  // 64-bit keys are four keys derived from the passphrase; a 128-bit key is a single key copied
  // into all four positions.
  if (short_keys) {
    keys = wep64_keys_from_passphrase(*passphrase);
  } else {
    keys.fill(wep128_key_from_passphrase(*passphrase));
  }
  store_network(band, *net, "2");
  // The passphrase itself is kept so get_wep_security_keys can show it.
  core::config_set(band_key(band.prefix, "passphraseStr"), *passphrase);
  core::config_set(band_key(band.prefix, "auth"), auth_code(*auth));
  store_wep_keys(band, short_keys, keys);
  finish(call, band, *net, band.wep_mode_word);
}

void set_wpa_psk_by_passphrase(SoapCall& call, const WlanBand& band) {
  const SoapItems& items = *call.items;
  const std::optional<Network> net = read_network(call, band);
  const std::optional<std::string_view> mode = soap_item("NewWirelessMode", items);
  const std::optional<std::string_view> encryption = soap_item("NewWPAEncryptionModes", items);
  const std::optional<std::string> passphrase = passphrase_to_store(soap_item("NewWPAPassphrase", items));
  if (!net || !mode || !encryption || !passphrase) return answer_code(call, kCodeInvalid);
  const std::string word(*mode);
  // WPA-PSK stores sectype "3" with wpa1_psk and WPA2-PSK stores "4" with wpa2_psk. Any other
  // encryption word falls through to the mixed mode, "5" with wpas_psk.
  std::string_view sectype = "5";
  std::string_view key = "wpas_psk";
  if (same_word(*encryption, "WPA-PSK")) {
    sectype = "3";
    key = "wpa1_psk";
  } else if (same_word(*encryption, "WPA2-PSK")) {
    sectype = "4";
    key = "wpa2_psk";
  }
  // The sectype is stored before normalised_mode runs, so the allowed modes reflect the new WPA
  // setting.
  store_network(band, *net, sectype);
  core::config_set(band_key(band.prefix, key), *passphrase);
  finish(call, band, *net, normalised_mode(band, word));
}

}  // namespace orvik::soap
