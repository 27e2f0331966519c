/*
 * Validates and stores the security settings of one wireless network, chosen by name from a table
 * of ten rows. apply_wireless_security first runs security_fields_valid and stores nothing if that
 * fails; otherwise it dispatches on the type character to the store for none, WEP, enterprise or a
 * passphrase type. Each row gives the key prefixes and picks between the 2.4 GHz and 5 GHz form
 * field names, because WEP and enterprise settings may live under a prefix other than the
 * network's own. An unknown network name passes validation and stores nothing.
 * refuse_wireless_form clears the action, restores the settings and refuses the submission.
 */
#include "apply/wireless/wireless_security.h"

#include <array>
#include <string>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "core/text/escape.h"
#include "core/text/validate.h"
#include "core/text/wireless_text.h"
#include "platform/console.h"

namespace orvik::apply {
namespace {

// Raised after enterprise settings are stored, together with forfirewall set to "RADIUS".
constexpr int kFirewallRestart = 2;

// One network of the radios. WEP and enterprise settings do not always go
// under the network's own prefix: the WEP settings of the 5 GHz extender
// uplink and the enterprise settings of every network but the three 5 GHz
// access points are kept under "wl_" with the 2.4 GHz field names.
struct NetworkRow {
  std::string_view name;
  std::string_view prefix;
  // Equals prefix in every row except extender_an, which keeps its WEP settings under "wl_".
  std::string_view wep_prefix;
  // When true, kWep5 field names are read instead of kWep24.
  bool wep_5ghz_fields;
  // "wl_" in every row except wlan_an, wlan_a1 and wlan_a2.
  std::string_view enterprise_prefix;
  bool enterprise_5ghz_fields;
  // This field must be sent for a passphrase type to be checked or stored; its value becomes
  // sec_wpaphrase_len.
  std::string_view psk_length_field;
  // When true, the "wla_" press flag fields are read.
  bool psk_5ghz_flags;
  // The form field that holds the new passphrase.
  std::string_view psk_field;
};

// The 2.4 GHz rows all read 2.4 GHz field names. Of the 5 GHz rows, extender_an reads the 2.4 GHz
// WEP fields, and the bridge and extender rows read the 2.4 GHz enterprise fields.
constexpr std::array<NetworkRow, 10> kNetworks{{
    {"wlan_bgn", "wl_", "wl_", false, "wl_", false, "wl_sec_wpaphrase_len", false, "wl_hidden_wpa_psk"},
    {"wlan_an", "wla_", "wla_", true, "wla_", true, "wla_sec_wpaphrase_len", true, "wla_hidden_wpa_psk"},
    {"wlan_g1", "wlg1_", "wlg1_", false, "wl_", false, "sec_wpaphrase_len", false, "hidden_wpa_psk"},
    {"wlan_a1", "wla1_", "wla1_", true, "wla1_", true, "sec_wpaphrase_len_an", true, "hidden_wpa_psk_an"},
    {"wlan_g2", "wlg2_", "wlg2_", false, "wl_", false, "sec_wpaphrase_len", false, "hidden_wpa_psk"},
    {"wlan_a2", "wla2_", "wla2_", true, "wla2_", true, "sec_wpaphrase_len_an", true, "hidden_wpa_psk_an"},
    {"bridge_wlan_bgn", "wl_bridge_", "wl_bridge_", false, "wl_", false, "wl_sec_wpaphrase_len", false,
     "wl_hidden_wpa_psk"},
    {"bridge_wlan_an", "wla_bridge_", "wla_bridge_", true, "wl_", false, "wla_sec_wpaphrase_len", true,
     "wla_hidden_wpa_psk"},
    {"extender_bgn", "wlg_ext_", "wlg_ext_", false, "wl_", false, "wl_sec_wpaphrase_len", false,
     "wl_hidden_wpa_psk"},
    {"extender_an", "wla_ext_", "wl_", false, "wl_", false, "wla_sec_wpaphrase_len", true,
     "wla_hidden_wpa_psk"},
}};

// Linear search by name. A nullptr result is treated by callers as nothing to check or store.
const NetworkRow* find_network(std::string_view name) {
  for (const NetworkRow& row : kNetworks)
    if (row.name == name) return &row;
  return nullptr;
}

// WEP fields: authentication, key length, default key number, keys 1-4.
using WepFields = std::array<std::string_view, 7>;
constexpr WepFields kWep24{"authAlgm", "wepenc", "wep_key_no", "KEY1", "KEY2", "KEY3", "KEY4"};
constexpr WepFields kWep5{"authAlgm_an", "wepenc_an", "wep_key_no_an", "KEY1_an",
                          "KEY2_an", "KEY3_an", "KEY4_an"};
// Position of KEY1 in a WepFields array, so keys 1 to 4 sit at indexes 3 to 6.
constexpr std::size_t kFirstWepKey = 3;
constexpr int kWepKeys = 4;

// Enterprise fields: mode, RADIUS server, port, secret.
using EnterpriseFields = std::array<std::string_view, 4>;
constexpr EnterpriseFields kEnterprise24{"wpae_mode", "radiusServerIP", "textWpaeRadiusPort",
                                         "hidden_WpaeRadiusSecret"};
constexpr EnterpriseFields kEnterprise5{"wpae_mode_an", "radiusServerIP_a", "textWpaeRadiusPort_an",
                                        "hidden_WpaeRadiusSecret_a"};

// The passphrase key and the field that says the page changed it.
struct PskChoice {
  std::string_view key_suffix;
  std::string_view flag_field;
};

// Only the three passphrase types get a choice. Any other type gets nullopt, and set_security_psk
// then stores nothing.
std::optional<PskChoice> psk_choice(char type, const NetworkRow& row) {
  switch (type) {
    case kSecurityWpaPsk:
      return PskChoice{"wpa1_psk", row.psk_5ghz_flags ? "wla_wpa1_press_flag" : "wpa1_press_flag"};
    case kSecurityWpa2Psk:
      return PskChoice{"wpa2_psk", row.psk_5ghz_flags ? "wla_wpa2_press_flag" : "wpa2_press_flag"};
    case kSecurityWpaMixed:
      return PskChoice{"wpas_psk", row.psk_5ghz_flags ? "wla_wpas_press_flag" : "wpas_press_flag"};
    default:
      return std::nullopt;
  }
}

// The passphrase field, when the submission changes the stored passphrase.
std::optional<std::string_view> changed_passphrase_field(char type, FieldList fields,
                                                         const NetworkRow& row) {
  // A passphrase counts as changed only when the length field is sent, the type is a passphrase
  // type and its press flag begins with '1'. For example, WPA2 on wlan_an checks
  // wla_wpa2_press_flag.
  if (!form_value(row.psk_length_field, fields)) return std::nullopt;
  auto choice = psk_choice(type, row);
  if (!choice) return std::nullopt;
  auto flag = form_value(choice->flag_field, fields);
  if (!flag || !flag->starts_with('1')) return std::nullopt;
  return row.psk_field;
}

bool wep_fields_valid(FieldList fields, const NetworkRow& row) {
  // When required_fields gives nothing, WEP is refused outright.
  auto values = required_fields(fields, row.wep_5ghz_fields ? kWep5 : kWep24);
  if (!values) return false;
  for (int n = 1; n <= kWepKeys; ++n) {
    // The console message names the key number but prints kHiddenKeyText in place of the key
    // itself.
    if (!core::is_wep_key((*values)[kFirstWepKey + n - 1])) {
      platform::console_printf("WEP KEY%d: %s is invalid!", n, kHiddenKeyText.data());
      return false;
    }
  }
  return true;
}

// Unlike WEP, missing enterprise fields pass validation.
bool enterprise_fields_valid(FieldList fields, const NetworkRow& row) {
  auto values = required_fields(fields, row.enterprise_5ghz_fields ? kEnterprise5 : kEnterprise24);
  if (!values) return true;  // stores nothing
  const auto& [mode, server, port, secret] = *values;
  // The mode may be empty (minimum 0), while the server and port need at least one printable
  // character; all three are capped at kShortTextMax. The secret has its own check.
  return core::is_printable_text(mode, 0, core::kShortTextMax) &&
         core::is_printable_text(server, 1, core::kShortTextMax) &&
         core::is_printable_text(port, 1, core::kShortTextMax) && core::is_radius_secret(secret);
}

// Joins prefix and suffix into the key, so "wla_" and "sectype" give "wla_sectype".
void store(std::string_view prefix, std::string_view suffix, std::string_view value) {
  std::string key(prefix);
  key += suffix;
  store_setting(key, value);
}

}  // namespace

// Accepts an integer from 0 to 9 and returns its last character, so "4" gives '4'. A missing or
// out-of-range field gives nullopt.
std::optional<char> security_type(std::optional<std::string_view> field) {
  if (!core::is_integer_in_range(field, 0, 9)) return std::nullopt;
  return field->back();
}

std::string_view network_prefix(std::string_view network) {
  const NetworkRow* row = find_network(network);
  return row ? row->prefix : std::string_view();
}

bool security_fields_valid(char type, FieldList fields, std::string_view network) {
  const NetworkRow* row = find_network(network);
  if (!row) return true;
  switch (type) {
    case kSecurityNone:
      return true;
    case kSecurityWep:
      return wep_fields_valid(fields, *row);
    case kSecurityEnterprise:
      return enterprise_fields_valid(fields, *row);
    default:
      // For passphrase types, only a changed passphrase is checked; an unchanged one passes.
      if (auto field = changed_passphrase_field(type, fields, *row))
        return core::is_wpa_passphrase(form_value(*field, fields).value_or(""));
      return true;
  }
}

void set_security_none(std::string_view network) {
  // Type "1" is stored under the network's own prefix.
  if (const NetworkRow* row = find_network(network)) store(row->prefix, "sectype", "1");
}

void set_security_wep(FieldList fields, std::string_view network) {
  const NetworkRow* row = find_network(network);
  if (!row) return;
  auto values = required_fields(fields, row->wep_5ghz_fields ? kWep5 : kWep24);
  if (!values) return;
  const auto& v = *values;
  const std::string_view p = row->wep_prefix;
  // Stored under wep_prefix, so extender_an writes "wl_sectype" and "wl_key1" and so on.
  store(p, "sectype", "2");
  store(p, "auth", v[0]);
  store(p, "key_length", v[1]);
  store(p, "key", v[2]);
  // Each key is kept twice: as the key in use and under its length.
  const std::string_view sized = v[1].starts_with('5') ? "wep_64_key" : "wep_128_key";
  for (int n = 1; n <= kWepKeys; ++n) {
    const std::string_view key = v[kFirstWepKey + n - 1];
    store(p, "key" + std::to_string(n), key);
    store(p, std::string(sized) + std::to_string(n), key);
  }
}

void set_security_psk(char type, FieldList fields, std::string_view network) {
  const NetworkRow* row = find_network(network);
  if (!row) return;
  auto length = form_value(row->psk_length_field, fields);
  auto choice = psk_choice(type, *row);
  // Without the length field, or for a type with no choice, nothing is stored, not even sectype.
  if (!length || !choice) return;
  if (auto field = changed_passphrase_field(type, fields, *row))
    if (auto passphrase = form_value(*field, fields))
      store(row->prefix, choice->key_suffix, core::encode_passphrase_text(*passphrase));
  // The type character itself is stored as sectype, so '3' is stored as "3".
  store(row->prefix, "sectype", std::string_view(&type, 1));
  store(row->prefix, "sec_wpaphrase_len", *length);
}

void set_security_enterprise(FieldList fields, std::string_view network) {
  const NetworkRow* row = find_network(network);
  if (!row) return;
  auto values = required_fields(fields, row->enterprise_5ghz_fields ? kEnterprise5 : kEnterprise24);
  if (!values) return;
  const auto& [mode, server, port, secret] = *values;
  // Most rows use "wl_" here, so those networks share one set of enterprise settings.
  const std::string_view p = row->enterprise_prefix;
  store(p, "sectype", "6");
  store(p, "wpae_mode", mode);
  store(p, "radiusSerIp", server);
  store(p, "radiusPort", port);
  store(p, "radiusSecret", core::encode_ssid_text(secret));
  store_setting("forfirewall", "RADIUS");
  apply_state().raise(kFirewallRestart);
}

bool apply_wireless_security(char type, FieldList fields, std::string_view network) {
  // Validation runs before any store, so a refused submission changes no setting here.
  if (!security_fields_valid(type, fields, network)) return false;
  switch (type) {
    case kSecurityNone:
      set_security_none(network);
      break;
    case kSecurityWep:
      set_security_wep(fields, network);
      break;
    case kSecurityEnterprise:
      set_security_enterprise(fields, network);
      break;
    // Every type other than none, WEP and enterprise goes to the passphrase store, which ignores
    // types without a PskChoice.
    default:
      set_security_psk(type, fields, network);
      break;
  }
  return true;
}

// The schedule forms call this on a bad row; after it their action, such as 48, is no longer
// raised.
void refuse_wireless_form(int action) {
  apply_state().clear(action);
  restore_settings();
  refuse_submission();
}

}  // namespace orvik::apply
