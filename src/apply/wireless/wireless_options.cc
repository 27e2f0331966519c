// The radio option forms: advanced settings of both radios ("wlan_adv"),
// the access-control switch, the hidden channel options, 20/40 MHz
// coexistence and the antenna choice.
#include <array>
#include <string>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/wireless/wireless_forms.h"
#include "apply/wireless/wps_availability.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "template/state/state_region.h"

namespace orvik::apply {
namespace {

// Raised whenever both coexistence flags are sent.
constexpr int kCoexist5g = 55;
// Raised only when hidd_wifi_restart_flag begins with '1'.
constexpr int kRadioReconfigure = 52;
// Read by the WDS set-up when the repeater's address changes.
constexpr std::string_view kWdsChangeIpFile = "/tmp/wds_change_ip";
// Run with no arguments once the antenna settings are stored.
constexpr std::string_view kAntennaProgram = "/sbin/antenna-set";

// Each pair maps a form field to a setting, for example wl_enable_shortpreamble to wl_plcphdr.
// endis_pin is stored here under its own name, and separately as wla_endis_pin.
constexpr FieldMapping kAdv24[] = {
    {"wl_rts", "wl_rts"},
    {"wl_frag", "wl_frag"},
    {"wl_enable_shortpreamble", "wl_plcphdr"},
    {"wl_tx_ctrl", "wl_txctrl"},
    {"endis_pin", "endis_pin"},
    {"hid_protect_enable", "wps_pin_attack_check"},
    {"pin_attack_count", "wps_pin_attack_num"},
    {"endis_wsc_config", "wps_status"},
    {"mode", "mode"},
    {"wladv_endis_wmm", "endis_wl_wmm"},
    {"wladv_enable_schedule", "wladv_schedule_enable"},
    {"tx_power_ctrl", "wl_tpscale"},
};

// The 5 GHz radio has no fragmentation field here, unlike kAdv24.
constexpr FieldMapping kAdv5[] = {
    {"wla_rts", "wla_rts"},
    {"wla_enable_shortpreamble", "wla_plcphdr"},
    {"wla_tx_ctrl", "wla_txctrl"},
    {"endis_wsc_config_a", "wla_wps_status"},
    {"wladv_endis_wmm_a", "endis_wla_wmm"},
    {"wladv_enable_schedule_a", "wladv_schedule_enable_a"},
    {"tx_power_ctrl_an", "wla_tpscale"},
    {"hid_wla_ht160", "wla_ht160"},
    {"hid_wla_mu_mimo", "wla_mu_mimo"},
};

constexpr FieldMapping kHiddenChannel[] = {
    {"hidd_chan", "hidden_channel_flag"},
    {"hidd_simple_mod", "wl_simple_mode"},
};

constexpr FieldMapping kAntennas[] = {
    {"gn_mode", "ant_g_mode"},
    {"s_g_group", "ant_g_select"},
    {"an_mode", "ant_a_mode"},
    {"s_a_group", "ant_a_select"},
};

// A radio switched off drops its WDS link.
void store_radio_switch(FieldList fields, std::string_view field, std::string_view key,
                        std::string_view wds_key) {
  auto value = form_value(field, fields);
  // A missing field leaves both the switch and its WDS setting unchanged.
  if (!value) return;
  store_setting(key, *value);
  // Any value beginning with '0' counts as off. For example, wl_enable_router=0 also sets
  // wds_endis_fun to "0".
  if (value->starts_with('0')) store_setting(wds_key, "0");
}

// Runs in order: the 2.4 GHz settings, then the 5 GHz settings, then the smart connect copy. With
// smart connect on, the copy overwrites the 5 GHz values of this same post for every mirrored key.
void store_adv_settings(FieldList fields) {
  const auto pin = form_value("endis_pin", fields);
  if (pin) store_setting("wla_endis_pin", *pin);
  store_radio_switch(fields, "wl_enable_router", "endis_wl_radio", "wds_endis_fun");
  // The value comes first and the file path second; the address is written as sent.
  if (auto ip = form_value("wds_change_ip", fields)) core::write_text_file(*ip, kWdsChangeIpFile);
  apply_field_map(kAdv24, fields);
  // Turning the PIN off clears any lock-down that is not already "0". A missing endis_pin matches
  // neither this test nor the next one.
  if (pin == "0" && core::config_get("wps_lock_down") != "0") store_setting("wps_lock_down", "0");
  // Turning the PIN on resets the stored failure count.
  if (pin == "1") store_setting("wps_pin_history_failures", "0");
  store_radio_switch(fields, "wla_enable_router", "endis_wla_radio", "wla_wds_endis_fun");
  // Beamforming is written only when it differs from the stored value.
  if (auto bf = form_value("hid_wla_beamforming", fields);
      bf && *bf != core::config_get("wla_implicit_bf"))
    store_setting("wla_implicit_bf", *bf);
  apply_field_map(kAdv5, fields);
  mirror_when_smart_connect();
}

}  // namespace

void wlan_adv_form(FieldList fields, int) {
  // When region_is_known is false, no field of the form is stored. The time stamp below is written
  // either way.
  if (template_::region_is_known()) store_adv_settings(fields);
  store_setting("config_timestamp", std::to_string(platform::now()));
}

void wlacl_apply_form(FieldList fields, int) {
  // One switch is stored under both radios' keys. WPS availability is then recomputed, even when
  // the switch is not sent.
  if (auto on = form_value("wl_access_ctrl_on", fields)) {
    store_setting("wl_access_ctrl_on", *on);
    store_setting("wla_access_ctrl_on", *on);
  }
  update_wps_availability();
}

void wifi_trvn_hidden_channel_form(FieldList fields, int) { apply_field_map(kHiddenChannel, fields); }

// Action 51 switches 2.4 GHz coexistence, 55 the 5 GHz one, 52 reconfigures
// the radios when the page asks for it.
void wifi_channel_coexist_form(FieldList fields, int action) {
  auto flag_24 = form_value("hidd_coexist_flag", fields);
  auto flag_5 = form_value("hidd_a_coexist_flag", fields);
  // Both flags must be sent; otherwise the form's action is cleared and nothing is stored.
  if (!flag_24 || !flag_5) {
    apply_state().clear(action);
    return;
  }
  store_setting("wl_disablecoext", *flag_24);
  store_setting("wla_disablecoext", *flag_5);
  // The flags are copied into strings and passed to the raised action as its parameters.
  ActionParameters& parameters = apply_state().parameters;
  parameters.coexist_2g = std::string(*flag_24);
  parameters.coexist_5g = std::string(*flag_5);
  apply_state().raise(kCoexist5g);
  // The restart tag is stored whatever its value, but only a leading '1' raises the reconfigure.
  if (auto restart = form_value("hidd_wifi_restart_flag", fields)) {
    store_setting("wl_wifi_restart_tag", *restart);
    if (restart->starts_with('1')) apply_state().raise(kRadioReconfigure);
  }
}

// The antennas are switched at once, in the request.
void manual_set_ant_form(FieldList fields, int) {
  apply_field_map(kAntennas, fields);
  const std::array<std::string_view, 1> argv{kAntennaProgram};
  // The command runs within the request, after all four antenna settings are stored.
  core::run_argv("", 0, argv);
}

}  // namespace orvik::apply
