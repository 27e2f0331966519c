// The one-value wireless setters: a radio on or off, its SSID, channel,
// WMM and schedule switches, and the SSID broadcast shared by both radios.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/text/validate.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"
#include "soap/soap_transaction.h"
#include "soap/soap_wlan_services.h"
#include "soap/soap_wlan_tables.h"

namespace orvik::soap {
namespace {

// A 5 GHz channel as the app may send it to Set5GChannel: 1-3 digits.
constexpr std::size_t kChannelDigitsMax = 3;

bool is_channel_number(std::string_view text) {
  if (text.empty() || text.size() > kChannelDigitsMax) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Stores a switch kept as "0"/"1"; the radios restart only when it changed.
void set_switch_if_changed(SoapCall& call, std::string_view key, std::string_view element) {
  const std::optional<std::string_view> value = decimal_bit(soap_item(element, *call.items));
  if (!value) return answer_code(call, kCodeInvalid);
  if (!core::config_match(key, *value)) {
    core::config_set(key, *value);
    soap_mark_restart(kRestartWireless);
  }
  answer_code(call, kCodeOk);
}

void done(SoapCall& call) {
  soap_mark_restart(kRestartWireless);
  answer_code(call, kCodeOk);
}

}  // namespace

void set_radio_enable(SoapCall& call, const WlanBand& band) {
  const std::optional<char> on = switch_input(soap_item("NewEnable", *call.items));
  if (!on) return answer_code(call, kCodeInvalid);
  core::config_set(band.radio_switch, std::string(1, *on));
  if (*on == '1') mark_wps_configured_both();
  done(call);
}

void set_ssid(SoapCall& call, const WlanBand& band) {
  const std::optional<std::string> ssid = ssid_to_store(soap_item(band.ssid_element, *call.items));
  if (!ssid) return answer_code(call, kCodeInvalid);
  core::config_set(band_key(band.prefix, "ssid"), *ssid);
  mark_wps_configured_both();
  done(call);
}

void set_channel(SoapCall& call, const WlanBand& band) {
  const std::optional<std::string_view> text = soap_item(band.channel_element, *call.items);
  if (!text) return answer_code(call, kCodeInvalid);
  std::string channel;
  if (!band.is_5g) {
    channel = normalise_channel_24(*text, band_channel_list(band));
  } else if (same_word(*text, "AUTO")) {
    channel = "0";
  } else if (is_channel_number(*text)) {
    // Taken as the app sends it: the radio checks it against the region.
    channel = *text;
  } else {
    return answer_code(call, kCodeInvalid);
  }
  core::config_set(band.channel_key, channel);
  core::config_set(band.hidden_channel_key, channel);
  mark_wps_configured_both();
  done(call);
}

void set_wmm_enable(SoapCall& call, const WlanBand& band) { set_switch_if_changed(call, band.wmm_switch, "NewEnable"); }

void set_schedule_enable(SoapCall& call, const WlanBand& band) {
  set_switch_if_changed(call, band.schedule_switch, "NewEnable");
}

void set_ssid_broadcast(SoapCall& call) {
  const std::optional<std::string_view> value = soap_item("NewSSIDBroadcast", *call.items);
  if (!core::is_bool_text(value)) return answer_code(call, kCodeInvalid);
  core::config_set("endis_ssid_broadcast", *value);
  done(call);
}

// The app sends the password it shows for the radios' settings page; the
// device keeps none of its own for them, so there is nothing to store.
void set_config_password(SoapCall& call) {
  if (!soap_item("NewPassword", *call.items)) return answer_code(call, kCodeInvalid);
  done(call);
}

// WPS follows the security settings (wps_availability.h); the switch is
// only checked.
void set_wps_mode(SoapCall& call) {
  if (!switch_input(soap_item("NewWPSEnable", *call.items))) return answer_code(call, kCodeInvalid);
  done(call);
}

}  // namespace orvik::soap
