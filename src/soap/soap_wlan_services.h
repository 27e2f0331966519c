// Handlers of the WLANConfiguration service: the 2.4 GHz and 5 GHz radios,
// their main and guest networks, WPS, the "wireless off" schedules and the
// advanced radio settings. Most actions come in pairs, one per radio; such
// a handler takes the radio's description (WlanBand) and the action table
// binds it with for_band.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "soap/soap_call.h"

namespace orvik::soap {

// The keys, files and element names of one radio.
struct WlanBand {
  bool is_5g;
  std::string_view prefix;              // main network: "wl_" / "wla_"
  std::string_view guest_prefix;        // guest network: "wlg1_" / "wla1_"
  std::string_view radio_switch;        // endis_wl_radio
  std::string_view channel_key;         // wl_channel
  std::string_view hidden_channel_key;  // wl_hidden_channel
  std::string_view shown_channel_key;   // the channel GetInfo and GetChannelInfo report
  std::string_view guest_switch;        // wlg1_endis_guestNet
  std::string_view wps_status_key;      // wps_status
  std::string_view wmm_switch;          // endis_wl_wmm
  std::string_view schedule_switch;     // wladv_schedule_enable
  std::string_view schedule_list;       // wireless_time_schedule (numbered list)
  std::string_view radio_name;          // as radio_is_on names the radio
  std::string_view radio_query;         // the radio program's name of the radio: "11g" / "11a"
  std::string_view interface;           // the radio's network interface
  std::string_view ssid_element;        // SetSSID / GetSSID
  std::string_view channel_element;     // SetChannel / GetChannelInfo
  std::string_view wep_mode_word;       // the mode the WEP setters store
  std::size_t wep_passphrase_min;       // shortest WEP passphrase
};

inline constexpr WlanBand kWlan24{
    .is_5g = false,
    .prefix = "wl_",
    .guest_prefix = "wlg1_",
    .radio_switch = "endis_wl_radio",
    .channel_key = "wl_channel",
    .hidden_channel_key = "wl_hidden_channel",
    .shown_channel_key = "wl_channel",
    .guest_switch = "wlg1_endis_guestNet",
    .wps_status_key = "wps_status",
    .wmm_switch = "endis_wl_wmm",
    .schedule_switch = "wladv_schedule_enable",
    .schedule_list = "wireless_time_schedule",
    .radio_name = "bgn",
    .radio_query = "11g",
    .interface = "ath1",
    .ssid_element = "NewSSID",
    .channel_element = "NewChannel",
    .wep_mode_word = "54Mbps",
    .wep_passphrase_min = 1,
};

inline constexpr WlanBand kWlan5{
    .is_5g = true,
    .prefix = "wla_",
    .guest_prefix = "wla1_",
    .radio_switch = "endis_wla_radio",
    .channel_key = "wla_channel",
    .hidden_channel_key = "wla_hidden_channel",
    .shown_channel_key = "wla_hidden_channel",
    .guest_switch = "wla1_endis_guestNet",
    .wps_status_key = "wla_wps_status",
    .wmm_switch = "endis_wla_wmm",
    .schedule_switch = "wladv_schedule_enable_a",
    .schedule_list = "wireless_time_schedule_a",
    .radio_name = "an",
    .radio_query = "11a",
    .interface = "ath0",
    .ssid_element = "New5GSSID",
    .channel_element = "New5GChannel",
    .wep_mode_word = "347Mbps",
    .wep_passphrase_min = 4,
};

using WlanHandler = void (*)(SoapCall& call, const WlanBand& band);

// A table row's handler for one radio.
template <WlanHandler Handler, const WlanBand& Band>
void for_band(SoapCall& call) {
  Handler(call, Band);
}

// Simple setters (soap_wlan_simple.cc).
void set_radio_enable(SoapCall& call, const WlanBand& band);
void set_ssid(SoapCall& call, const WlanBand& band);
void set_channel(SoapCall& call, const WlanBand& band);
void set_wmm_enable(SoapCall& call, const WlanBand& band);
void set_schedule_enable(SoapCall& call, const WlanBand& band);
void set_ssid_broadcast(SoapCall& call);
void set_config_password(SoapCall& call);
void set_wps_mode(SoapCall& call);

// The main networks' security (soap_wlan_networks.cc).
void set_no_security(SoapCall& call, const WlanBand& band);
void set_wep_by_keys(SoapCall& call, const WlanBand& band);
void set_wep_by_passphrase(SoapCall& call, const WlanBand& band);
void set_wpa_psk_by_passphrase(SoapCall& call, const WlanBand& band);

// Guest networks (soap_wlan_guest.cc).
void set_guest_enabled(SoapCall& call, const WlanBand& band);
void set_guest_enabled2(SoapCall& call, const WlanBand& band);
void set_guest_network(SoapCall& call, const WlanBand& band);
void get_guest_enabled(SoapCall& call, const WlanBand& band);
void get_guest_network_info(SoapCall& call, const WlanBand& band);
void get_guest_dashboard_info(SoapCall& call, const WlanBand& band);

// "Wireless off" periods (soap_wlan_schedule.cc).
void set_off_period(SoapCall& call, const WlanBand& band);
void delete_off_period(SoapCall& call, const WlanBand& band);
void delete_off_periods(SoapCall& call, const WlanBand& band);

// Both radios' advanced settings (soap_wlan_advanced.cc).
void set_advanced_wireless_settings(SoapCall& call);

// Readers of the main networks (soap_wlan_getters.cc).
void get_wlan_info(SoapCall& call, const WlanBand& band);
void get_ssid(SoapCall& call, const WlanBand& band);
void get_channel_info(SoapCall& call, const WlanBand& band);
void get_wireless_mode(SoapCall& call, const WlanBand& band);
void get_wpa_security_keys(SoapCall& call, const WlanBand& band);
void get_wep_security_keys(SoapCall& call, const WlanBand& band);
void get_dashboard_info(SoapCall& call, const WlanBand& band);
void get_channel_status(SoapCall& call, const WlanBand& band);
void get_ssid_broadcast(SoapCall& call);
void get_region(SoapCall& call);
void get_available_channel(SoapCall& call);
void get_support_mode(SoapCall& call);
void is_5g_supported(SoapCall& call);
void is_60g_supported(SoapCall& call);
void is_smart_connect_supported(SoapCall& call);
void is_smart_connect_enabled(SoapCall& call);

// WPS (soap_wlan_wps.cc).
void press_wps_pbc(SoapCall& call);
void get_wps_mode(SoapCall& call);
void get_wps_pin_info(SoapCall& call);
void get_wps_status(SoapCall& call);

// Shared by the handlers (soap_wlan_common.cc).

// The config key P + name.
std::string band_key(std::string_view prefix, std::string_view name);

// The answer without elements, named after the call's action.
void answer_code(SoapCall& call, int code);

// A decimal 0 or 1 ("01" and "-0" too, as the number they read as) as
// "0" or "1"; nullopt for anything else or a missing element.
std::optional<std::string_view> decimal_bit(std::optional<std::string_view> element);

// An SSID element as stored (the text unescaped, then in the store's SSID
// form); nullopt when missing or not 1-32 bytes free of control
// characters once unescaped.
std::optional<std::string> ssid_to_store(std::optional<std::string_view> element);
// A WPA passphrase element as stored; nullopt when missing or not a valid
// passphrase once unescaped.
std::optional<std::string> passphrase_to_store(std::optional<std::string_view> element);

// Stored SSIDs and passphrases as answers show them: decoded, then escaped
// as the pages do. For a client that says it runs Android, the '&' opening
// every entity of a passphrase is escaped once more.
std::string ssid_shown(std::string_view stored);
std::string passphrase_shown(std::string_view stored);

// "WEP", "WPA-PSK", "WPA2-PSK", "WPA-PSK/WPA2-PSK" or "None" for P sectype.
std::string_view encryption_word(std::string_view prefix);
// The passphrase of the WPA mode in P sectype (wpa1/wpa2/wpas).
std::string stored_wpa_passphrase(std::string_view prefix);
// The WEP key in use: P key<n> with n from P key.
std::string wep_key_in_use(std::string_view prefix);

// The first line of the firmware's region file.
std::string firmware_region();
// GetRegion's name of the stored region.
std::string region_shown();
// Stores the region the app names, unless the firmware's region is fixed to
// North America or the text names no region.
void store_region(std::string_view text);

// The band's channel list and the mode words it may use now.
std::string band_channel_list(const WlanBand& band);
std::string band_supported_modes(const WlanBand& band);

// wps_status and/or wla_wps_status := "5" (the radios read it as "settings
// changed by hand").
void mark_wps_configured(std::string_view key);
void mark_wps_configured_both();

// The channel the radio reports: the radio program's answer, "Auto(...)"
// while automatic selection is on, "--" when it has none.
std::string channel_status(const WlanBand& band);

}  // namespace orvik::soap
