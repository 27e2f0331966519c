// The network forms: both main networks ("wlan"), the guest networks
// ("guest") and the wireless uplink of bridge mode ("bridge_wlan"). Every
// SSID and security field a form would store is checked before anything is
// stored; a form that fails stores nothing and is answered 400.
#include <array>
#include <charconv>
#include <string>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "apply/wireless/wireless_forms.h"
#include "apply/wireless/wireless_security.h"
#include "apply/wireless/wps_availability.h"
#include "core/config.h"
#include "core/text/escape.h"
#include "core/text/wireless_text.h"
#include "template/state/state_radio.h"
#include "template/state/state_region.h"

namespace orvik::apply {
namespace {

// WPS state "configured", set whenever a main network changes.
constexpr std::string_view kWpsConfigured = "5";
// The hid_bridge_sec_type number that selects the 2.4 GHz uplink; any other number, including an
// absent field read as 0, selects 5 GHz.
constexpr int kBridgeUplink24 = 24;

// The number a text starts with (optional sign, then digits); 0 when it
// starts with neither.
int leading_number(std::string_view text) {
  // Starts at 0 and stays 0 when from_chars finds no digits or the number overflows, because
  // from_chars leaves the value untouched on failure.
  int value = 0;
  // std::from_chars accepts a leading '-' but not a '+', so a plus is dropped first. For example,
  // "+36" gives 36, "24g" gives 24 and "abc" gives 0.
  if (text.starts_with('+')) text.remove_prefix(1);
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// An SSID field that is absent passes. One that is present must satisfy is_ssid_value; the tests
// show an empty SSID, 33 bytes and a line end all fail.
bool ssid_field_valid(FieldList fields, std::string_view name) {
  auto ssid = form_value(name, fields);
  return !ssid || core::is_ssid_value(*ssid);
}

// A network's security-type field and the fields its type stores pass.
bool security_valid(FieldList fields, std::string_view type_field, std::string_view network) {
  // An absent or non-digit type fails here. Callers that allow the type to be absent test for it
  // before calling.
  auto type = security_type(form_value(type_field, fields));
  return type && security_fields_valid(*type, fields, network);
}

// Every SSID is stored in the escaped form that encode_ssid_text gives, such as a quote with a
// backslash before it.
void store_ssid(std::string_view key, std::string_view ssid) {
  store_setting(key, core::encode_ssid_text(ssid));
}

// ---- "wlan" -------------------------------------------------------------

constexpr std::array<std::string_view, 7> kBasics24{
    "wl_ssid", "wl_WRegion", "wl_hidden_wlan_channel", "wl_hidden_wlan_mode",
    "opmode_bg", "wl_mode", "wl_apply_flag"};
// The 5 GHz basics also read wl_WRegion ahead of their own wla_WRegion. required_fields returns
// the values in this order, which the binding in store_basics_5 relies on.
constexpr std::array<std::string_view, 8> kBasics5{
    "wla_ssid", "wl_WRegion", "wla_hidden_wlan_channel", "wla_hidden_wlan_mode",
    "opmode_bg", "wl_mode", "wl_apply_flag", "wla_WRegion"};

// Pairs of form field and setting key, stored after the 2.4 GHz security and before the 5 GHz
// basics.
constexpr FieldMapping kAfter24[] = {
    {"wla_tx_ctrl", "wla_txctrl"},
    {"hid_enable_coexist", "wl_disablecoext"},
    {"wla_enable_ssid_broadcast", "wla_endis_ssid_broadcast"},
    {"hidden_enable_video", "wla_enable_video_value"},
    {"change_region_flag", "an_region_change_flag"},
};
// Stored last among the mappings, after the 5 GHz security.
constexpr FieldMapping kAfter5[] = {{"wl_tx_ctrl", "wl_txctrl"}};
constexpr FieldMapping kBroadcast[] = {{"wl_enable_ssid_broadcast", "endis_ssid_broadcast"}};
// Kept under its own name, and only when all eight 5 GHz basics are present.
constexpr FieldMapping kQcaRegion[] = {{"qca_wireless_region", "qca_wireless_region"}};

// All four checks run before anything is stored. This is why wlan_form can later take the value of
// both security types without testing them again.
bool wlan_fields_valid(FieldList fields) {
  return ssid_field_valid(fields, "wl_ssid") && ssid_field_valid(fields, "wla_ssid") &&
         security_valid(fields, "wl_hidden_sec_type", "wlan_bgn") &&
         security_valid(fields, "wla_hidden_sec_type", "wlan_an");
}

// Mode, apply flag and the extended-range switch both bands' basics share.
void store_shared_basics(std::string_view mode, std::string_view opmode, std::string_view wl_mode,
                         std::string_view apply_flag) {
  // Both bands' WPS states become configured whichever band calls, and this runs once per band on
  // each wlan form.
  store_setting("wps_status", kWpsConfigured);
  store_setting("wla_wps_status", kWpsConfigured);
  store_setting("opmode_bg", opmode);
  store_setting("wl_mode", wl_mode);
  store_setting("wl_apply_flag", apply_flag);
  // A mode starting with '4' also turns endis_xr off; other modes leave it as it was.
  if (mode.starts_with('4')) store_setting("endis_xr", "0");
}

// When any of the seven fields is absent, this band stores no basics. Its security is still
// applied separately by wlan_form.
void store_basics_24(FieldList fields) {
  auto v = required_fields(fields, kBasics24);
  if (!v) return;
  const auto& [ssid, region, channel, mode, opmode, wl_mode, apply_flag] = *v;
  store_ssid("wl_ssid", ssid);
  store_setting("wl_country", region);
  store_setting("wl_country_code", region);
  store_setting("wl_hidden_channel", channel);
  store_setting("wl_channel", channel);
  store_shared_basics(mode, opmode, wl_mode, apply_flag);
  // Unlike the 5 GHz band, the 2.4 GHz band stores a mode derived from the channel rather than the
  // raw mode. For example, mode 3 on channel 9 with flag 2 gives 5.
  store_setting("wl_simple_mode", simple_mode_for_channel(mode, channel));
}

void store_basics_5(FieldList fields) {
  auto v = required_fields(fields, kBasics5);
  if (!v) return;
  const auto& [ssid, region, channel, mode, opmode, wl_mode, apply_flag, region_5] = *v;
  // Runs after the all-fields check, so qca_wireless_region is only stored with a complete 5 GHz
  // set.
  apply_field_map(kQcaRegion, fields);
  store_ssid("wla_ssid", ssid);
  // The shared country keys are written from wl_WRegion again, and the 5 GHz country is written
  // separately from wla_WRegion.
  store_setting("wl_country", region);
  store_setting("wl_country_code", region);
  store_setting("wla_country", region_5);
  store_setting("wla_hidden_channel", channel);
  store_setting("wla_channel", channel);
  store_setting("wla_simple_mode", mode);
  store_shared_basics(mode, opmode, wl_mode, apply_flag);
}

// Only "0" or "1" is stored; an absent field or any other value leaves enable_smart_connect
// unchanged. "1" then runs mirror_24_to_5, which the tests show copying the 2.4 GHz advanced
// settings and schedule to 5 GHz.
void store_smart_connect(FieldList fields) {
  auto smart = form_value("hid_enable_smart_connect", fields);
  if (!smart || (*smart != "0" && *smart != "1")) return;
  store_setting("enable_smart_connect", *smart);
  if (*smart == "1") mirror_24_to_5();
}

// ---- "guest" ------------------------------------------------------------

struct GuestNetwork {
  // The form field names of one guest network, plus the network name that network_prefix and the
  // security routines take.
  std::string_view network;
  std::string_view radio;  // as the radio readers name the band
  std::string_view enable_field;
  std::string_view broadcast_field;
  std::string_view allow_field;
  std::string_view ssid_field;
  std::string_view type_field;
};

// The 2.4 GHz guest network (prefix wlg1_), read by band "bgn".
constexpr GuestNetwork kGuest24{"wlan_g1", "bgn", "hidden_enable_guestNet", "hidden_enable_ssidbro",
                                "hidden_allow_see_and_access", "s_gssid", "hidden_sec_type"};
// The 5 GHz guest network (prefix wla1_), read by band "an".
constexpr GuestNetwork kGuest5{"wlan_a1", "an", "hidden_enable_guestNet_an", "hidden_enable_ssidbro_an",
                               "hidden_allow_see_and_access_an", "s_gssid_an", "hidden_sec_type_an"};

// Stored between the two guest networks, so a refused form must be caught before either network is
// stored.
constexpr FieldMapping kGuestModes24[] = {
    {"hidden_guest_network_mode_flag", "guest_network_mode"},
    {"wl_hidden_wlan_mode", "wl_simple_mode"},
};
constexpr FieldMapping kGuestModes5[] = {
    {"hidden_enable_video_an", "wla1_enable_video_value"},
    {"hidden_guest_network_mode_flag_an", "wla_guest_network_mode"},
    {"wl_hidden_wlan_mode_an", "wla_simple_mode"},
};

// A guest form may leave out a network's security type. Then only its SSID is checked, and
// store_guest skips its security.
bool guest_fields_valid(FieldList fields, const GuestNetwork& g) {
  if (!ssid_field_valid(fields, g.ssid_field)) return false;
  return !form_value(g.type_field, fields) || security_valid(fields, g.type_field, g.network);
}

void store_guest(FieldList fields, const GuestNetwork& g) {
  // The prefix is copied into a std::string so that keys can be built with `+`.
  const std::string prefix(network_prefix(g.network));
  const std::array<std::string_view, 4> names{g.enable_field, g.broadcast_field, g.allow_field,
                                              g.ssid_field};
  // The four basic fields are stored all together or not at all.
  if (auto v = required_fields(fields, names)) {
    const auto& [enable, broadcast, allow, ssid] = *v;
    // The guest network is stored as on only when the form sends "1" and its radio reads on. With
    // the radio off, "0" is stored whatever the form asks.
    const bool on = template_::radio_is_on(g.radio) && enable == "1";
    store_setting(prefix + "endis_guestNet", on ? "1" : "0");
    store_setting(prefix + "endis_guestSSIDbro", broadcast);
    store_setting(prefix + "endis_allow_see_and_access", allow);
    // The allow value goes under two keys.
    store_setting(prefix + "check_allow_guest", allow);
    store_ssid(prefix + "ssid", ssid);
  }
  // Security is applied whenever a valid type is sent, even when the four basic fields were
  // absent.
  if (auto type = security_type(form_value(g.type_field, fields)))
    apply_wireless_security(*type, fields, g.network);
}

}  // namespace

// Modes that are empty or do not start with 3, 4 or 5 are returned as given. This returns a view
// of the caller's text, or a literal.
std::string_view simple_mode_for_channel(std::string_view mode, std::string_view channel) {
  if (mode.empty() || (mode[0] != '3' && mode[0] != '4' && mode[0] != '5')) return mode;
  const int c = leading_number(channel);
  // Channel 0, or text that does not start with a number, means automatic and gives mode 6.
  if (c == 0) return "6";
  const std::string_view flag = core::config_get("hidden_channel_flag");
  // The threshold is 6 for flag 1, 7 for flag 2 and 4 otherwise. For example, channel 7 with flag
  // 2 gives 3, and channel 5 with no flag gives 5.
  const int threshold = flag == "1" ? 6 : flag == "2" ? 7 : 4;
  return c > threshold ? "5" : "3";
}

void wlan_form(FieldList fields, int action) {
  // A region the templates do not know clears the action and stores nothing, but the form is not
  // refused; the tests show a 200 answer.
  if (!template_::region_is_known()) {
    apply_state().clear(action);
    return;
  }
  if (!wlan_fields_valid(fields)) {
    refuse_wireless_form(action);
    return;
  }
  apply_field_map(kBroadcast, fields);
  store_basics_24(fields);
  // The optional holds a digit here because wlan_fields_valid checked this type field. wl_type is
  // then set to name the network just stored.
  apply_wireless_security(*security_type(form_value("wl_hidden_sec_type", fields)), fields,
                          "wlan_bgn");
  store_setting("wl_type", "wlan_bgn");
  apply_field_map(kAfter24, fields);
  store_basics_5(fields);
  apply_wireless_security(*security_type(form_value("wla_hidden_sec_type", fields)), fields,
                          "wlan_an");
  // 5 GHz is stored second, so wl_type always ends as wlan_an.
  store_setting("wl_type", "wlan_an");
  apply_field_map(kAfter5, fields);
  // Runs after both bands' security is stored; the tests show WPA2 keeping endis_wl_wps and
  // endis_wla_wps at 1.
  update_wps_availability();
  store_smart_connect(fields);
}

void guest_form(FieldList fields, int action) {
  // Both guest networks are checked before either is stored, so one bad network refuses the whole
  // form.
  if (!guest_fields_valid(fields, kGuest24) || !guest_fields_valid(fields, kGuest5)) {
    refuse_wireless_form(action);
    return;
  }
  store_guest(fields, kGuest24);
  apply_field_map(kGuestModes24, fields);
  apply_field_map(kGuestModes5, fields);
  store_guest(fields, kGuest5);
}

void bridge_wlan_form(FieldList fields, int action) {
  // An absent field reads as "", which gives 0, so the 5 GHz uplink is the default.
  const bool uplink_24 =
      leading_number(form_value("hid_bridge_sec_type", fields).value_or("")) == kBridgeUplink24;
  struct Uplink {
    std::string_view ssid_field, ssid_key, band, type_field, network, type, tx_field, tx_key;
  };
  // Picks every field and key of the uplink's band in one place: its SSID, its security names and
  // the tx control of the opposite band.
  const Uplink u = uplink_24 ? Uplink{"wl_ssid", "bridge_wl_ssid", "2.4g", "wl_hidden_sec_type",
                                      "bridge_wlan_bgn", "wlan_bgn", "wla_tx_ctrl", "wla_txctrl"}
                             : Uplink{"wla_ssid", "bridge_wla_ssid", "5g", "wla_hidden_sec_type",
                                      "bridge_wlan_an", "wlan_an", "wl_tx_ctrl", "wl_txctrl"};
  // Only a sent type is checked and stored; the SSID alone is always checked.
  const bool type_sent = form_value(u.type_field, fields).has_value();
  if (!ssid_field_valid(fields, u.ssid_field) ||
      (type_sent && !security_valid(fields, u.type_field, u.network))) {
    refuse_wireless_form(action);
    return;
  }
  // The SSID is stored only when sent, but the band choice is always stored.
  if (auto ssid = form_value(u.ssid_field, fields)) store_ssid(u.ssid_key, *ssid);
  store_setting("bridge_band_choose", u.band);
  // Without a type field the form ends after the SSID and band, with no security, wl_type or tx
  // control.
  if (!type_sent) return;
  // security_valid passed above, so the optional holds a digit.
  apply_wireless_security(*security_type(form_value(u.type_field, fields)), fields, u.network);
  store_setting("wl_type", u.type);
  // A single-entry map, so the uplink's tx field goes through the same path as the fixed mappings.
  const FieldMapping tx[] = {{u.tx_field, u.tx_key}};
  apply_field_map(tx, fields);
}

}  // namespace orvik::apply
