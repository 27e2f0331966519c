// What the app reads of the main networks: SSID, channel, mode, region,
// security and keys, the dashboard summary, and the fixed capability
// answers.
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_wlan_services.h"
#include "soap/soap_wlan_tables.h"
#include "template/state/state_interfaces.h"
#include "template/state/state_radio.h"

namespace orvik::soap {
namespace {

// Switch values are cut to this many characters before they are escaped into a reply.
constexpr std::size_t kSwitchShownMax = 7;
// Code of GetAvailableChannel and GetSupportMode for a band they do not know.
constexpr int kCodeUnknownBand = 1;

// A stored "0" means automatic and is shown as "AUTO"; any other value is XML-escaped as stored.
std::string shown_channel(const WlanBand& band) {
  const std::string channel(core::config_get(band.shown_channel_key));
  return channel == "0" ? "AUTO" : xml_escape(channel);
}

// The stored simple_mode code is translated by the table of the band's frequency.
std::string mode_word(const WlanBand& band) {
  const std::string code(core::config_get(band_key(band.prefix, "simple_mode")));
  return std::string(band.is_5g ? mode_word_5(code) : mode_word_24(code));
}

// "0" is Open and "1" is Shared; any other value, including the "2" that auth_code stores, shows
// as Automatic.
std::string_view wep_auth_word(std::string_view prefix) {
  const std::string auth(core::config_get(band_key(prefix, "auth")));
  if (auth == "0") return "Open";
  if (auth == "1") return "Shared";
  return "Automatic";
}

// The radio's hardware address as twelve hexadecimal digits.
std::string radio_mac(const WlanBand& band) {
  // Every ':' of the interface address is dropped, so "00:11:22:33:44:55" becomes "001122334455".
  std::string digits;
  for (char c : template_::interface_mac(band.interface))
    if (c != ':') digits += c;
  return digits;
}

std::string ssid_broadcast() { return xml_escape(core::config_get_cut("endis_ssid_broadcast", kSwitchShownMax)); }

// A band named by GetAvailableChannel and GetSupportMode.
const WlanBand* band_named(std::optional<std::string_view> name) {
  if (name == "2.4G") return &kWlan24;
  if (name == "5G") return &kWlan5;
  return nullptr;
}

// The fixed answers of the two smart-connect actions carry the code as "0".
void respond_short_code(SoapCall& call, std::string_view element, std::string_view value) {
  // finish(kCodeOk) writes the code padded to three digits. rfind replaces the last occurrence, so
  // an element value that happens to contain the same text is left alone.
  std::string body = SoapReply(call.service, call.action).line(element, value).finish(kCodeOk);
  constexpr std::string_view kPadded = "<ResponseCode>000</ResponseCode>";
  body.replace(body.rfind(kPadded), kPadded.size(), "<ResponseCode>0</ResponseCode>");
  soap_respond(call.out, body);
}

}  // namespace

// NewEnable and NewStatus are fixed values rather than read from the radio. NewWPAEncryptionModes
// repeats the encryption word for WPA and is "None" for WEP and open networks.
void get_wlan_info(SoapCall& call, const WlanBand& band) {
  const std::string_view p = band.prefix;
  const std::string_view encryption = encryption_word(p);
  const bool wpa = encryption != "WEP" && encryption != "None";
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewEnable", "1")
                             .line("NewSSIDBroadcast", ssid_broadcast())
                             .line("NewStatus", "Up")
                             .line("NewSSID", ssid_shown(core::config_get(band_key(p, "ssid"))))
                             .line("NewRegion", xml_escape(region_shown()))
                             .line("NewChannel", shown_channel(band))
                             .line("NewWirelessMode", mode_word(band))
                             .line("NewBasicEncryptionModes", encryption)
                             .line("NewWEPAuthType", wep_auth_word(p))
                             .line("NewWPAEncryptionModes", wpa ? encryption : "None")
                             .line("NewWLANMACAddress", xml_escape(radio_mac(band)))
                             .finish(kCodeOk));
}

void get_ssid(SoapCall& call, const WlanBand& band) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line(band.ssid_element, ssid_shown(core::config_get(band_key(band.prefix, "ssid"))))
                             .finish(kCodeOk));
}

void get_channel_info(SoapCall& call, const WlanBand& band) {
  soap_respond(call.out,
               SoapReply(call.service, call.action).line(band.channel_element, shown_channel(band)).finish(kCodeOk));
}

void get_wireless_mode(SoapCall& call, const WlanBand& band) {
  soap_respond(call.out,
               SoapReply(call.service, call.action).line("NewWirelessMode", mode_word(band)).finish(kCodeOk));
}

// The passphrase is read from the key of the band's current sectype and sent through
// passphrase_shown, so Android clients get it escaped twice.
void get_wpa_security_keys(SoapCall& call, const WlanBand& band) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewWPAPassphrase", passphrase_shown(stored_wpa_passphrase(band.prefix)))
                             .finish(kCodeOk));
}

// The WEP key is the one selected by the band's key number; the passphrase is the one
// set_wep_by_passphrase stored in passphraseStr.
void get_wep_security_keys(SoapCall& call, const WlanBand& band) {
  soap_respond(call.out,
               SoapReply(call.service, call.action)
                   .line("NewWEPKey", xml_escape(wep_key_in_use(band.prefix)))
                   .line("NewWEPPassphrase", passphrase_shown(core::config_get(band_key(band.prefix, "passphraseStr"))))
                   .finish(kCodeOk));
}

// NewEnable reflects the radio's live state, and NewChannel comes from the radio program.
// NewPassphrase follows the security: the WEP key in use, the WPA passphrase, or "None" for open
// networks.
void get_dashboard_info(SoapCall& call, const WlanBand& band) {
  const std::string_view p = band.prefix;
  const std::string_view word = encryption_word(p);
  std::string passphrase = "None";
  if (word == "WEP") passphrase = xml_escape(wep_key_in_use(p));
  else if (word != "None") passphrase = passphrase_shown(stored_wpa_passphrase(p));
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewEnable", template_::radio_is_on(band.radio_name) ? "1" : "0")
                             .line("NewSSID", ssid_shown(core::config_get(band_key(p, "ssid"))))
                             .line("NewBasicEncryptionModes", word)
                             .line("NewPassphrase", passphrase)
                             .line("NewChannel", xml_escape(channel_status(band)))
                             .finish(kCodeOk));
}

void get_channel_status(SoapCall& call, const WlanBand& band) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewChannel", xml_escape(channel_status(band)))
                             .finish(kCodeOk));
}

void get_ssid_broadcast(SoapCall& call) {
  soap_respond(call.out, SoapReply(call.service, call.action).line("NewSSIDBroadcast", ssid_broadcast()).finish(kCodeOk));
}

void get_region(SoapCall& call) {
  soap_respond(call.out,
               SoapReply(call.service, call.action).line("NewRegion", xml_escape(region_shown())).finish(kCodeOk));
}

// For an unknown or missing NewBand, the reply still carries an empty NewAvailableChannel element,
// but with code kCodeUnknownBand.
void get_available_channel(SoapCall& call) {
  const WlanBand* band = band_named(soap_item("NewBand", *call.items));
  const std::string list = band ? band_channel_list(*band) : "";
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewAvailableChannel", list)
                             .finish(band ? kCodeOk : kCodeUnknownBand));
}

// Same handling as get_available_channel: an empty SupportModes element with kCodeUnknownBand when
// the band is unknown.
void get_support_mode(SoapCall& call) {
  const WlanBand* band = band_named(soap_item("NewBand", *call.items));
  const std::string list = band ? band_supported_modes(*band) : "";
  soap_respond(call.out,
               SoapReply(call.service, call.action).line("SupportModes", list).finish(band ? kCodeOk : kCodeUnknownBand));
}

// Constant answers, independent of configuration.
void is_5g_supported(SoapCall& call) {
  soap_respond(call.out, SoapReply(call.service, call.action).line("New5GSupported", "1").finish(kCodeOk));
}

void is_60g_supported(SoapCall& call) {
  soap_respond(call.out, SoapReply(call.service, call.action).line("New60GSupported", "0").finish(kCodeOk));
}

void is_smart_connect_supported(SoapCall& call) { respond_short_code(call, "NewSmartConnectSupported", "1"); }

// Only the stored value "1" reports enabled; anything else, including an unset key, reports "0".
void is_smart_connect_enabled(SoapCall& call) {
  respond_short_code(call, "NewSmartConnectEnabled", core::config_match("enable_smart_connect", "1") ? "1" : "0");
}

}  // namespace orvik::soap
