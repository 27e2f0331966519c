/*
 * Turns the submitted fields of the Internet settings forms into stored settings and raised or
 * cleared action flags. Every handler except the connect and ping ones first runs the shared
 * typed-field check and stops before storing anything if it fails. The PPPoE, PPTP and L2TP
 * handlers share one storage path driven by a `PppForm` table of field names and keys. They then
 * set the protocol keys and copy their plain fields through a `FieldMapping` table. The WAN
 * options handler compares the submitted values with the stored ones to pick which restarts to
 * raise; the connect handler only sets link parameters and a wait time.
 */
#include "apply/internet/internet_forms.h"

#include <array>
#include <string>
#include <string_view>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/internet/wan_address_check.h"
#include "apply/internet/wan_field_checks.h"
#include "apply/lists/form_support.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "platform/paths.h"

namespace orvik::apply {
namespace {

// Action numbers passed to `apply_state().raise` and `clear`. The tests check the same numbers,
// for example `raised(49)` after a PPPoE or PPTP submit.
constexpr int kWanRestart = 1;
constexpr int kFirewallRestart = 2;
constexpr int kIpv6Firewall = 3;
constexpr int kWirelessRestart = 16;
constexpr int kSipAlgIgmp = 31;
constexpr int kDnsForwarder = 37;
constexpr int kScheduler = 49;
constexpr int kVpnServer = 59;
// The NAT filtering value is echoed into this file only when it exists; the stored setting is
// written either way.
constexpr std::string_view kNatFilteringProc = "/proc/sys/zeph_netfilter/nat_filtering_behavior";

// A form whose typed fields do not pass stores nothing and restarts nothing.
bool refused(FieldList fields, int action) {
  // A passing check returns false and the caller carries on. A failing one clears the form's own
  // action, so nothing restarts, and refuses the submission; the tests see that as status 400 with
  // no key changed.
  if (wan_fields_valid(fields)) return false;
  apply_state().clear(action);
  refuse_submission();
  return true;
}

// Dial on demand as the link scripts read it: "1", "2" or "0".
std::string_view demand_mode(std::string_view value) {
  // Only the first character counts: "12" gives "1", "7" gives "0".
  if (value.starts_with('1')) return "1";
  if (value.starts_with('2')) return "2";
  return "0";
}

// Seconds from the minutes a page sends.
void store_idle_seconds(FieldList fields, std::string_view field, std::string_view key) {
  // The value is stored as a number of seconds, so "5" becomes "300". A missing field leaves the
  // key as it was.
  if (auto minutes = form_value(field, fields)) store_setting(key, std::to_string(std::stoll(std::string(*minutes)) * 60));
}

// The parts the three PPP forms share.
struct PppForm {
  // Each pair is a form field name and the setting key it goes to. The DNS addresses are the
  // exception: they always go to the shared `wan_ether_dns1` and `wan_ether_dns2` keys.
  std::string_view password_field;
  std::string_view password_key;
  std::string_view idle_field;
  std::string_view idle_key;
  std::string_view demand_field;
  std::string_view demand_key;
  std::string_view dns_assign_key;
  std::string_view dns1_field;
  std::string_view dns2_field;
  std::string_view mac_assign_key;
  std::string_view mac_key;
};

void store_ppp_common(const PppForm& form, FieldList fields) {
  // The password is stored only when `hidden_pwd_change` is present and starts with '1'. A missing
  // flag keeps the stored password, unlike `password_sent`.
  if (auto change = form_value("hidden_pwd_change", fields); change && change->starts_with('1'))
    if (auto password = form_value(form.password_field, fields)) store_setting(form.password_key, *password);
  store_idle_seconds(fields, form.idle_field, form.idle_key);
  if (auto demand = form_value(form.demand_field, fields)) {
    store_setting(form.demand_key, *demand);
    // `wan_endis_dod` gets the normalised demand mode, while the per-protocol key keeps the raw
    // value.
    store_setting("wan_endis_dod", demand_mode(*demand));
  }
  if (auto dns = form_value("DNSAssign", fields)) {
    store_setting(form.dns_assign_key, *dns);
    // The typed DNS addresses are copied only when the assign value starts with '1'; otherwise the
    // stored addresses stay.
    if (dns->starts_with('1')) {
      if (auto first = form_value(form.dns1_field, fields)) store_setting("wan_ether_dns1", *first);
      if (auto second = form_value(form.dns2_field, fields)) store_setting("wan_ether_dns2", *second);
    }
  }
  if (auto mac = form_value("MACAssign", fields)) {
    store_setting(form.mac_assign_key, *mac);
    // The spoofed MAC is stored only for assign mode '2'.
    if (mac->starts_with('2'))
      if (auto spoof = form_value("Spoofmac", fields)) store_setting(form.mac_key, *spoof);
  }
}

void set_protocol(std::string_view internet_type, std::string_view ppp_type, std::string_view proto) {
  store_setting("internet_type", internet_type);
  // An empty PPP type leaves `internet_ppp_type` untouched. All callers in this file pass a digit.
  if (!ppp_type.empty()) store_setting("internet_ppp_type", ppp_type);
  store_setting("wan_proto", proto);
  store_setting("failover_wired_proto", proto);
  // Each single-session connection type empties `multi_wan_type`.
  store_setting("multi_wan_type", "");
}

// Form field to setting key for PPPoE. The last four entries are shared with the other PPP tables,
// and `hid_mtu_value` lands in the protocol's own MTU key.
constexpr FieldMapping kPppoeMap[] = {
    {"pppoe_username", "wan_pppoe_username"},
    {"pppoe_servername", "wan_pppoe_service"},
    {"pppoe_ipaddr", "wan_pppoe_ip"},
    {"pppoe_subnet", "wan_pppoe_eth_mask"},
    {"pppoe_myip", "wan_pppoe_intranet_ip"},
    {"pppoe_mask", "wan_pppoe_intranet_mask"},
    {"intranet_wan_assign", "wan_pppoe_intranet_wan_assign"},
    {"conflict_wanlan", "static_conflict"},
    {"change_wan_type", "change_wan_type"},
    {"run_test", "run_test"},
    {"hid_mtu_value", "wan_pppoe_mtu"},
    {"hidden_auto_conn_flag", "bas_auto_conn_flag"},
    {"hidden_conn_time_num", "bas_conn_time_num"},
    {"hid_enable_vpn", "vpn_enable"},
};

constexpr FieldMapping kPptpMap[] = {
    {"pptp_username", "wan_pptp_username"},
    {"pptp_myip", "wan_pptp_local_ip"},
    {"pptp_serv_ip", "wan_pptp_server_ip"},
    {"pptp_gateway", "pptp_gw_static_route"},
    {"pptp_conn_id", "wan_pptp_connection_id"},
    {"WANAssign", "wan_pptp_wan_assign"},
    {"change_wan_type", "change_wan_type"},
    {"run_test", "run_test"},
    {"hid_pptp_dod", "wan_pptp_demand"},
    {"conflict_wanlan", "static_conflict"},
    {"pptp_subnet", "wan_pptp_eth_mask"},
    {"hid_mtu_value", "wan_pptp_mtu"},
    {"hidden_auto_conn_flag", "bas_auto_conn_flag"},
    {"hidden_conn_time_num", "bas_conn_time_num"},
    {"hid_enable_vpn", "vpn_enable"},
};

constexpr FieldMapping kL2tpMap[] = {
    {"l2tp_username", "wan_l2tp_username"},
    {"l2tp_myip", "wan_l2tp_local_ip"},
    {"l2tp_serv_ip", "wan_l2tp_server_ip"},
    {"l2tp_gateway", "l2tp_gw_static_route"},
    {"WANAssign", "wan_l2tp_wan_assign"},
    {"change_wan_type", "change_wan_type"},
    {"run_test", "run_test"},
    {"l2tp_dod", "wan_l2tp_demand"},
    {"conflict_wanlan", "static_conflict"},
    {"l2tp_subnet", "wan_l2tp_eth_mask"},
    {"hid_mtu_value", "wan_l2tp_mtu"},
    {"hidden_auto_conn_flag", "bas_auto_conn_flag"},
    {"hidden_conn_time_num", "bas_conn_time_num"},
    {"hid_enable_vpn", "vpn_enable"},
};

constexpr FieldMapping kEtherMap[] = {
    {"domain_name", "wan_domain"},
    {"ether_ipaddr", "wan_ipaddr"},
    {"ether_subnet", "wan_netmask"},
    {"ether_gateway", "wan_gateway"},
    {"DNSAssign", "wan_ether_dns_assign"},
    {"ether_dnsaddr1", "wan_ether_dns1"},
    {"ether_dnsaddr2", "wan_ether_dns2"},
    {"ether_dnsaddr3", "wan_ether_dns3"},
    {"conflict_wanlan", "static_conflict"},
    {"change_wan_type", "change_wan_type"},
    {"run_test", "run_test"},
    {"hid_mtu_value", "wan_dhcp_mtu"},
    {"hid_vpn_detect_flag", "vpn_detect_ip_change_flag"},
    {"hid_enable_vpn", "vpn_enable"},
};

// Copied by `wan_options_form` after the change checks, so the before-values it reads are the
// stored ones.
constexpr FieldMapping kWanOptionsMap[] = {
    {"spi_value", "wan_endis_spi"},
    {"dmz_value", "wan_endis_dmz"},
    {"dmz_ip", "dmz_ipaddr"},
    {"rspToPing_value", "wan_endis_rspToPing"},
    {"sipalg_value", "wan_endis_sipalg"},
    {"hid_bri_lan1", "wan_bri_lan1"},
    {"hid_bri_lan2", "wan_bri_lan2"},
    {"hid_bri_lan3", "wan_bri_lan3"},
    {"hid_bri_lan4", "wan_bri_lan4"},
    {"hid_iptv_mask", "iptv_mask"},
    {"hid_brig_ssid1", "wan_brig_ssid1"},
    {"hid_brig_ssid2", "wan_brig_ssid2"},
    {"hid_brig_guest_ssid1", "wan_brig_guest_ssid1"},
    {"hid_brig_guest_ssid2", "wan_brig_guest_ssid2"},
    {"igmp_value", "wan_endis_igmp"},
    {"bt_igmp_value", "enable_bt_igmp"},
    {"enable_ipsec_passthrough", "wan_enable_ipsec"},
    {"enable_pptp_passthrough", "wan_enable_pptp"},
    {"enable_l2tp_passthrough", "wan_enable_l2tp"},
};

// The MTU setting of the connection type in use.
std::string_view active_mtu_key() {
  // The key comes from the stored protocol, not the form. Example: `internet_type` "0" with
  // `internet_ppp_type` "0" gives `wan_pppoe_mtu`; `internet_type` "1" gives `wan_dhcp_mtu`.
  const std::string_view proto = core::config_get("wan_proto");
  if (proto == "3g") return "wan_3g_mtu";
  // With LTE, the Sierra vendor shares the 3G MTU key; other vendors use `lte_mtu`.
  if (proto == "lte") return core::config_match("lte_vendor", "sierra") ? "wan_3g_mtu" : "lte_mtu";
  if (!core::config_match("internet_type", "0")) return "wan_dhcp_mtu";
  const std::string_view ppp = core::config_get("internet_ppp_type");
  // An empty or unknown PPP type falls back to the DHCP MTU key.
  switch (ppp.empty() ? '\0' : ppp[0]) {
    case '0': return "wan_pppoe_mtu";
    case '1': return "wan_pptp_mtu";
    case '3': return "wan_mulppp_mtu";
    case '4': return "wan_l2tp_mtu";
    case '5': return "wan_pppoa_mtu";
    default: return "wan_dhcp_mtu";
  }
}

long number_of(std::string_view text) {
  long value = 0;
  for (char c : text) {
    // Reads leading digits only, so "12a" gives 12 and "" gives 0. Parsing stops once the value
    // passes 100,000,000, so at most one more digit is taken and the result stays below about
    // 1,000,000,010.
    if (c < '0' || c > '9' || value > 100'000'000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The two-session page never receives the stored passwords; it says with
// these fields whether the user typed a new one. A form without them stores
// the password as sent.
bool password_sent(FieldList fields, std::string_view change_field) {
  const auto changed = form_value(change_field, fields);
  // A missing flag counts as a new password; only a flag present and not starting with '1' keeps
  // the stored one.
  return !changed || changed->starts_with('1');
}

}  // namespace

void pppoe_form(FieldList fields, int action) {
  if (refused(fields, action)) return;
  store_ppp_common({"pppoe_passwd", "wan_pppoe_passwd", "hidden_pppoe_idle_time", "wan_pppoe_idletime",
                    "hid_pppoe_dod", "wan_pppoe_demand", "wan_pppoe_dns_assign", "pppoe_dnsaddr1",
                    "pppoe_dnsaddr2", "wan_pppoe_mac_assign", "wan_pppoe_this_mac"},
                   fields);
  // Only the exact text "Fixed" means a fixed address ("1"); "Dynamic" or anything else stores
  // "0". The key must be stored before the conflict check below, which reads it by name.
  if (auto assign = form_value("WANAssign", fields)) store_setting("wan_pppoe_wan_assign", *assign == "Fixed" ? "1" : "0");
  set_protocol("0", "0", "pppoe");
  apply_field_map(kPppoeMap, fields);
  // PPPoE and PPTP raise the scheduler action; L2TP does not.
  apply_state().raise(kScheduler);
  check_wan_address_conflict("wan_pppoe_wan_assign", "pppoe_ipaddr", std::nullopt, fields);
  apply_state().raise(kVpnServer);
}

void pptp_form(FieldList fields, int action) {
  if (refused(fields, action)) return;
  store_ppp_common({"pptp_passwd", "wan_pptp_password", "hidden_pptp_idle_time", "wan_pptp_idle_time",
                    "hid_pptp_dod", "wan_pptp_demand", "wan_pptp_dns_assign", "pptp_dnsaddr1", "pptp_dnsaddr2",
                    "wan_pptp_mac_assign", "wan_pptp_this_mac"},
                   fields);
  set_protocol("0", "1", "pptp");
  apply_field_map(kPptpMap, fields);
  apply_state().raise(kScheduler);
  check_wan_address_conflict("wan_pptp_wan_assign", "pptp_myip", std::nullopt, fields);
  apply_state().raise(kVpnServer);
}

void l2tp_form(FieldList fields, int action) {
  if (refused(fields, action)) return;
  store_ppp_common({"l2tp_passwd", "wan_l2tp_password", "hidden_l2tp_idle_time", "wan_l2tp_idle_time", "l2tp_dod",
                    "wan_l2tp_demand", "wan_l2tp_dns_assign", "l2tp_dnsaddr1", "l2tp_dnsaddr2",
                    "wan_l2tp_mac_assign", "wan_l2tp_this_mac"},
                   fields);
  set_protocol("0", "4", "l2tp");
  apply_field_map(kL2tpMap, fields);
  check_wan_address_conflict("wan_l2tp_wan_assign", "l2tp_myip", std::nullopt, fields);
  apply_state().raise(kVpnServer);
}

void mulpppoe_form(FieldList fields, int action) {
  if (refused(fields, action)) return;
  // The session-two switch is stored before the required-field check. A form missing a session-one
  // field therefore still stores it and nothing else, as the test expects.
  const auto session2 = form_value("enable_session2", fields);
  if (session2) store_setting("wan_enable_session2", *session2);
  // The order fixes the indexes used below: 0 is the user name, 6 the DNS mode, 13 the test
  // number, 14 the demand mode.
  constexpr std::array<std::string_view, 18> kSessionOne{
      "pppoe_username", "pppoe_passwd",   "pppoe_servername", "pppoe_idletime_value", "WANAssign",
      "pppoe_ipaddr",   "DNSAssign",      "pppoe_dnsaddr1",   "pppoe_dnsaddr2",       "conflict_wanlan",
      "change_wan_type", "run_test",      "pppoe1_mtusize",   "mul_testnum",          "mulpppoe_demand",
      "old_internet_type", "old_ppp_type", "hid_mtu_value"};
  // If any listed field is absent, the handler returns here with no protocol change.
  const auto one = required_fields(fields, kSessionOne);
  if (!one) return;
  const auto& v = *one;
  store_setting("internet_type", "0");
  store_setting("internet_ppp_type", "3");
  store_setting("wan_proto", "mulpppoe1");
  store_setting("multi_wan_type", "");
  const std::string_view test_number = v[13];
  // Test number "2" skips session one, "1" skips session two, and any other value stores both.
  if (test_number != "2") {
    store_setting("wan_mulpppoe1_username", v[0]);
    if (password_sent(fields, "hidden_pwd_change")) store_setting("wan_mulpppoe1_passwd", v[1]);
    store_setting("wan_mulpppoe1_service", v[2]);
    store_setting("wan_mulpppoe1_idletime", v[3]);
    store_setting("wan_mulpppoe1_wan_assign", v[4]);
    store_setting("wan_mulpppoe1_ip", v[5]);
    store_setting("wan_mulpppoe1_dns_assign", v[6]);
    // The DNS addresses are stored only for the exact mode "1", into the same shared keys the
    // single-session forms use.
    if (v[6] == "1") {
      store_setting("wan_ether_dns1", v[7]);
      store_setting("wan_ether_dns2", v[8]);
    }
    store_setting("wan_mulpppoe_demand", v[14]);
    // Exact match, unlike `demand_mode`: "12" gives "0" here.
    store_setting("wan_endis_dod", v[14] == "1" ? "1" : v[14] == "2" ? "2" : "0");
    store_setting("wan_mulppp_mtu", v[12]);
  }
  // Comparing the optional with "1" is false when `enable_session2` is absent, so session two
  // needs the switch present and set.
  if (test_number != "1" && session2 == "1") {
    constexpr std::array<std::string_view, 10> kSessionTwo{
        "pppoe2_session", "pppoe2_username", "pppoe2_password", "pppoe2_servicename", "WANAssign2",
        "pppoe2_ipaddr",  "DNSAssign2",      "pppoe2_dnsaddr1", "pppoe2_dnsaddr2",    "pppoe2_mtusize"};
    const auto two = required_fields(fields, kSessionTwo);
    // An incomplete session two returns after session one was stored, skipping the shared fields
    // and the conflict checks below.
    if (!two) return;
    const auto& w = *two;
    store_setting("wan_mulpppoe2_session", w[0]);
    const bool new_password = password_sent(fields, "hidden_pwd_change2");
    store_setting("wan_mulpppoe2_username", w[1]);
    if (new_password) store_setting("wan_mulpppoe2_password", w[2]);
    store_setting("wan_mulpppoe2_servicename", w[3]);
    // The session's own copy of the account, by where it leads.
    std::string_view region;
    // Session code "1" writes an extra copy of the account under `wan_mulpppoe2_east_`, "0" under
    // `_west_` and "2" under `_other_`. Any other code writes no copy.
    if (w[0] == "1") region = "east";
    else if (w[0] == "0") region = "west";
    else if (w[0] == "2") region = "other";
    if (region == "other")
      if (auto policy = form_value("pppoe2_policy", fields)) store_setting("wan_mulpppoe2_policy", *policy);
    if (!region.empty()) {
      const std::string prefix = "wan_mulpppoe2_" + std::string(region) + "_";
      store_setting(prefix + "username", w[1]);
      if (new_password) store_setting(prefix + "password", w[2]);
      store_setting(prefix + "servicename", w[3]);
    }
    store_setting("wan_mulpppoe2_wan_assign", w[4]);
    store_setting("wan_mulpppoe2_ip", w[5]);
    store_setting("wan_mulpppoe2_dns_assign", w[6]);
    if (w[6] == "1") {
      store_setting("wan_ether2_dns1", w[7]);
      store_setting("wan_ether2_dns2", w[8]);
    }
    store_setting("wan_mulpppoe2_mtu", w[9]);
  }
  // Stored again here to the same value as above.
  if (session2) store_setting("wan_enable_session2", *session2);
  store_setting("static_conflict", v[9]);
  store_setting("change_wan_type", v[10]);
  store_setting("run_test", v[11]);
  store_setting("mul_testnum", v[13]);
  store_setting("old_internet_type", v[15]);
  store_setting("old_ppp_type", v[16]);
  // A second-session policy starting with '0' raises the DNS forwarder action.
  if (auto policy = form_value("hidden_pppoe2_policy", fields); policy && policy->starts_with('0'))
    apply_state().raise(kDnsForwarder);
  check_wan_address_conflict("wan_mulpppoe1_wan_assign", "pppoe_ipaddr", std::nullopt, fields);
  if (session2 == "1") check_wan_address_conflict("wan_mulpppoe2_wan_assign", "pppoe2_ipaddr", std::nullopt, fields);
}

void ether_form(FieldList fields, int action) {
  if (refused(fields, action)) return;
  const auto assign = form_value("WANAssign", fields);
  // The comparison is false for a missing field, so anything but "static" stores "0". It is stored
  // first because `check_static_wan` reads it by key.
  store_setting("wan_ether_wan_assign", assign == "static" ? "1" : "0");
  const StaticWan fixed = check_static_wan("wan_ether_wan_assign", "ether_ipaddr", "ether_subnet", fields);
  // When it fails, the settings are restored and the form's own action is cleared. The tests see
  // status 200 with the assign key put back and no WAN restart.
  if (fixed == StaticWan::invalid) {
    // A fixed address that does not pass changes nothing at all.
    restore_settings();
    apply_state().clear(action);
    return;
  }
  if (auto mac = form_value("MACAssign", fields)) {
    store_setting("wan_ether_mac_assign", *mac);
    if (mac->starts_with('2'))
      if (auto spoof = form_value("Spoofmac", fields)) store_setting("wan_ether_this_mac", *spoof);
  }
  if (assign) {
    const std::string_view proto = core::config_get("wan_proto");
    // The limit is reset only when the stored protocol is PPTP, L2TP or PPPoE and both traffic
    // flags are "1".
    if ((proto == "pptp" || proto == "l2tp" || proto == "pppoe") && core::config_match("endis_traffic", "1") &&
        core::config_match("ctrl_volumn_time", "1")) {
      // A time-based traffic limit does not carry over from a PPP link.
      store_setting("endis_traffic", "0");
      store_setting("ctrl_volumn_time", "0");
    }
    // The submitted mode itself becomes the protocol, for example "dhcp" or "static".
    store_setting("wan_proto", *assign);
    store_setting("failover_wired_proto", *assign);
    store_setting("multi_wan_type", "");
  }
  store_setting("internet_type", "1");
  apply_field_map(kEtherMap, fields);
  // The conflict check runs only for a fixed address that passed the check above.
  if (fixed == StaticWan::valid) check_wan_address_conflict("wan_ether_wan_assign", "ether_ipaddr", "ether_subnet", fields);
  apply_state().raise(kVpnServer);
}

void wan_options_form(FieldList fields, int action) {
  if (refused(fields, action)) return;
  bool preference_changed = false;
  if (auto preference = form_value("wan_preference", fields)) {
    // A changed DSL preference forces a WAN restart below.
    preference_changed = core::config_get("dsl_wan_preference") != *preference;
    store_setting("dsl_wan_preference", *preference);
  }
  const std::string_view mtu_key = active_mtu_key();
  const auto mtu = form_value("wan_mtu", fields);
  // The MTU is compared against the active connection's key. Example: stored `wan_pppoe_mtu`
  // "1492" with a submitted "1400" counts as a change.
  const bool mtu_changed = mtu && core::config_get(mtu_key) != *mtu;
  // The IGMP before-value is read before the map overwrites `wan_endis_igmp`.
  const long igmp_before = number_of(core::config_get("wan_endis_igmp"));
  const auto igmp = form_value("igmp_value", fields);
  if (auto nat = form_value("NatInboundFiltering", fields)) {
    // "Secured" maps to "0" and "Open" to "1"; any other value stores nothing.
    const std::string_view digit = *nat == "Secured" ? "0" : *nat == "Open" ? "1" : "";
    if (!digit.empty()) {
      store_setting("wan_nat_fitering", digit);
      if (platform::exists(kNatFilteringProc))
        core::run_shell("echo \"" + std::string(digit) + "\" >" + std::string(kNatFilteringProc));
    }
  }
  apply_field_map(kWanOptionsMap, fields);
  store_setting("forfirewall", "wan_setup");
  // The wireless restart is raised only when the numeric IGMP value differs from the stored one.
  if (igmp && number_of(*igmp) != igmp_before) apply_state().raise(kWirelessRestart);
  apply_state().raise(kIpv6Firewall);
  apply_state().raise(kSipAlgIgmp);
  if (preference_changed || mtu_changed) {
    apply_state().raise(kWanRestart);
    // Raising the WAN restart drops the firewall restart flag, which the test sees as action 2 not
    // raised.
    apply_state().clear(kFirewallRestart);
    // The new MTU is stored only on this path, under the key picked before the map was applied.
    if (mtu) store_setting(mtu_key, *mtu);
    core::request().result_page = "BAS_update_wan.htm";
  }
}

void connect_status_form(FieldList fields, int) {
  ActionParameters& parameters = apply_state().parameters;
  const auto command = form_value("endis_connect", fields);
  // Only the first character is kept ("3x" gives '3'); a missing or empty field gives '\0'.
  parameters.link_command = command && !command->empty() ? (*command)[0] : '\0';
  const auto session = form_value("session", fields);
  parameters.ppp_session_choice = session && !session->empty() ? (*session)[0] : '\0';
  const std::string_view proto = core::config_get("wan_proto");
  // The wait depends on the stored protocol: 40 for 3G, 45 for L2TP, and 25 for every other
  // protocol.
  core::request().result_wait = proto == "3g" ? "40" : proto == "l2tp" ? "45" : "25";
}

void ping_form(FieldList, int) { core::request().result_wait = "4"; }

}  // namespace orvik::apply
