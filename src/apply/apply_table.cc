/*
 * Maps the submit_flag of an answered settings form to a number and a handler that takes the
 * form's fields. There are two tables, the main one and a recovery one. find_entry scans whichever
 * span it is given and returns the first row whose flag matches exactly. A separate list decides
 * which flags a guest may submit. Every nonzero number in these tables appears as an id in the
 * runner's action order, and 0 matches no step there.
 */
#include "apply/apply_table.h"

#include <array>

#include "apply/form_fields.h"
#include "apply/internet/internet_forms.h"
#include "apply/lan/lan_forms.h"
#include "apply/lists/list_forms.h"
#include "apply/password_forms.h"
#include "apply/recovery_forms.h"
#include "apply/update_forms.h"
#include "apply/wireless/wireless_forms.h"
#include "core/config.h"
#include "storage/storage_forms.h"
#include "template/strings/language_change.h"

namespace orvik::apply {
namespace {

// Forms that only raise their action.
void no_handler(FieldList, int) {}

// A missing hidden_lang_avi field passes "" to select_language.
void select_language_form(FieldList fields, int) {
  template_::select_language(form_value("hidden_lang_avi", fields).value_or(""));
}

// Reads the same field as the language selection and hands it to change_multiPPPoE_status; an
// absent field gives "".
void language_status_form(FieldList fields, int) {
  template_::change_multiPPPoE_status(form_value("hidden_lang_avi", fields).value_or(""));
}

// Only sets speed_cancel to "1"; its row carries 0, which matches no step of the runner's order.
void speedtest_cancel_form(FieldList, int) { core::config_set("speed_cancel", "1"); }

// TODO(settings handlers): the rows of the Internet, LAN, service,
// setup-wizard, operating-mode, password and debug forms enter
// here, in their places, as their handlers are built.
constexpr std::array kApplyTable{
    ApplyEntry{"logs_refresh", 0, no_handler},
    ApplyEntry{"forwarding_add", 2, forwarding_add},
    ApplyEntry{"forwarding_hidden_add", 2, forwarding_hidden_add},
    ApplyEntry{"forwarding_editnum", 0, forwarding_editnum},
    ApplyEntry{"forwarding_del", 2, forwarding_del},
    ApplyEntry{"forwarding_edit", 2, forwarding_edit},
    ApplyEntry{"forwarding_add_range", 2, forwarding_add_range},
    ApplyEntry{"forwarding_editnum_range", 0, forwarding_editnum_range},
    ApplyEntry{"forwarding_del_range", 2, forwarding_del_range},
    ApplyEntry{"forwarding_edit_range", 2, forwarding_edit_range},
    ApplyEntry{"triggering_add", 2, triggering_add},
    ApplyEntry{"triggering_editnum", 0, triggering_editnum},
    ApplyEntry{"triggering_edit", 2, triggering_edit},
    ApplyEntry{"triggering_del", 2, triggering_del},
    ApplyEntry{"triggering_apply", 2, triggering_apply},
    ApplyEntry{"block_services_add", 4, block_services_add},
    ApplyEntry{"block_services_editnum", 0, block_services_editnum},
    ApplyEntry{"block_services_edit", 4, block_services_edit},
    ApplyEntry{"block_services_del", 4, block_services_del},
    ApplyEntry{"block_services_apply", 4, block_services_apply},
    ApplyEntry{"block_sites", 4, block_sites},
    ApplyEntry{"wan", 2, wan_options_form},
    ApplyEntry{"pppoe", 1, pppoe_form},
    ApplyEntry{"pptp", 1, pptp_form},
    ApplyEntry{"l2tp", 1, l2tp_form},
    ApplyEntry{"ether", 1, ether_form},
    ApplyEntry{"mulpppoe", 1, mulpppoe_form},
    ApplyEntry{"mulpppoe_add", 36, mulpppoe_add},
    ApplyEntry{"mulpppoe_addnum", 0, mulpppoe_addnum},
    ApplyEntry{"mulpppoe_editnum", 0, mulpppoe_editnum},
    ApplyEntry{"mulpppoe_edit", 36, mulpppoe_edit},
    ApplyEntry{"mulpppoe_del", 36, mulpppoe_del},
    ApplyEntry{"st_router_add", 11, st_router_add},
    ApplyEntry{"st_router_del", 11, st_router_del},
    ApplyEntry{"st_router_editnum", 0, st_router_editnum},
    ApplyEntry{"st_router_edit", 11, st_router_edit},
    ApplyEntry{"auto_upgrade_check", 0, auto_upgrade_check_form},
    ApplyEntry{"upg_agree_conditions", 8, upg_agree_conditions_form},
    ApplyEntry{"connect_status", 5, connect_status_form},
    ApplyEntry{"passwd", 0, passwd_form},
    ApplyEntry{"guestpasswd", 0, guestpasswd_form},
    ApplyEntry{"factory", 9, no_handler},
    ApplyEntry{"reboot", 10, no_handler},
    ApplyEntry{"reservation_add", 12, reservation_add},
    ApplyEntry{"reservation_editnum", 0, reservation_editnum},
    ApplyEntry{"reservation_edit", 12, reservation_edit},
    ApplyEntry{"reservation_del", 12, reservation_del},
    ApplyEntry{"hdd_download", 0, storage::hdd_download},
    ApplyEntry{"guest", 16, guest_form},
    ApplyEntry{"wlan", 16, wlan_form},
    ApplyEntry{"bridge_wlan", 0, bridge_wlan_form},
    ApplyEntry{"wlan_adv", 16, wlan_adv_form},
    ApplyEntry{"wireless_schedule_select_to_edit", 0, wireless_schedule_select_to_edit},
    ApplyEntry{"wireless_schedule_delete", 48, wireless_schedule_delete},
    ApplyEntry{"wireless_schedule_delete_an", 48, wireless_schedule_delete_an},
    ApplyEntry{"wadv_schedule_add", 48, wadv_schedule_add},
    ApplyEntry{"wadv_schedule_add_an", 48, wadv_schedule_add_an},
    ApplyEntry{"wadv_schedule_edit", 48, wadv_schedule_edit},
    ApplyEntry{"wadv_schedule_edit_an", 48, wadv_schedule_edit_an},
    ApplyEntry{"wlacl_add", 0, wlacl_add},
    ApplyEntry{"wlacl_editnum", 0, wlacl_editnum},
    ApplyEntry{"wlacl_edit", 0, wlacl_edit},
    ApplyEntry{"wlacl_del", 45, wlacl_del},
    ApplyEntry{"wlacl_apply", 16, wlacl_apply_form},
    ApplyEntry{"wps", 17, wps_form},
    ApplyEntry{"wps_pin", 17, wps_pin_form},
    ApplyEntry{"stop_wps_status", 17, stop_wps_status_form},
    ApplyEntry{"lan", 13, lan_form},
    ApplyEntry{"ipmac", 14, ipmac_form},
    ApplyEntry{"change_language", 68, no_handler},
    ApplyEntry{"select_language", 0, select_language_form},
    ApplyEntry{"change_multiPPPoE_status", 0, language_status_form},
    ApplyEntry{"ipv6_con_type", 38, ipv6_form},
    ApplyEntry{"ipv6_passthrougth", 38, ipv6_form},
    ApplyEntry{"ipv6_auto", 39, ipv6_form},
    ApplyEntry{"ipv6_tunnel", 38, ipv6_form},
    ApplyEntry{"ipv6_fixed", 38, ipv6_form},
    ApplyEntry{"ipv6_dhcp", 38, ipv6_form},
    ApplyEntry{"ipv6_autoConfig", 38, ipv6_form},
    ApplyEntry{"ipv6_pppoe", 38, ipv6_form},
    ApplyEntry{"ipv6_6rd", 38, ipv6_form},
    ApplyEntry{"upnp_media", 25, storage::upnp_media},
    ApplyEntry{"upnp_media_scan", 26, no_handler},
    ApplyEntry{"open_creat_window", 0, storage::open_creat_window},
    ApplyEntry{"open_browser_window", 0, storage::open_browser_window},
    ApplyEntry{"browser_open", 0, storage::browser_open},
    ApplyEntry{"browser_close", 0, storage::browser_close},
    ApplyEntry{"USB_advanced", 29, storage::usb_advanced},
    ApplyEntry{"usb_setting", 27, storage::usb_setting},
    ApplyEntry{"browser_apply", 0, storage::browser_apply},
    ApplyEntry{"sharefolder_creat", 22, storage::sharefolder_creat},
    ApplyEntry{"sharefolder_edit", 22, storage::sharefolder_edit},
    ApplyEntry{"sharefolder_delete", 22, storage::sharefolder_delete},
    ApplyEntry{"usb_approved_add", 27, storage::usb_approved_add},
    ApplyEntry{"usb_approved_del", 28, storage::usb_approved_del},
    ApplyEntry{"disk_remove", 23, storage::disk_remove},
    ApplyEntry{"file_browser_open", 0, storage::file_browser_open},
    ApplyEntry{"iTunes_allow_control", 30, storage::itunes_allow_control},
    ApplyEntry{"manual_set_ant", 0, manual_set_ant_form},
    ApplyEntry{"traffic_reset", 33, no_handler},
    ApplyEntry{"wifi_trvn_hidden_channel", 0, wifi_trvn_hidden_channel_form},
    ApplyEntry{"wifi_channel_coexist", 51, wifi_channel_coexist_form},
    ApplyEntry{"ping", 53, ping_form},
    ApplyEntry{"basic_ping", 54, ping_form},
    ApplyEntry{"collect_log", 58, no_handler},
    ApplyEntry{"apply_vlan", 64, apply_vlan},
    ApplyEntry{"vlan_add", 0, vlan_add},
    ApplyEntry{"apply_vlan_add", 0, apply_vlan_add},
    ApplyEntry{"vlan_edit", 0, vlan_edit},
    ApplyEntry{"apply_vlan_edit", 0, apply_vlan_edit},
    ApplyEntry{"vlan_delete", 0, vlan_delete},
    ApplyEntry{"apply_iptv_edit", 64, apply_iptv_edit},
    ApplyEntry{"disable_vlan_iptv", 64, disable_vlan_iptv},
    ApplyEntry{"edit_devname", 66, edit_devname_form},
    ApplyEntry{"ookla_speedtest_cancel", 0, speedtest_cancel_form},
};

// Searched through find_entry separately from the main table; both rows carry 0.
constexpr std::array kRecoveryTable{
    ApplyEntry{"match_sn", 0, match_sn_form},
    ApplyEntry{"security_question", 0, security_question_form},
};

// guest_may_submit refuses any flag not in these five names.
constexpr std::array<std::string_view, 5> kGuestForms{"logs", "logs_refresh", "vlan_add",
                                                      "apply_vlan", "select_qos_edit"};

}  // namespace

// The nine IPv6 flags share ipv6_form; ipv6_auto alone carries 39, the detect step, and the rest
// carry 38. ping and basic_ping share ping_form with 53 and 54. wlacl_del carries 45, the
// access-list removal step. logs_refresh, factory, reboot, change_language, upnp_media_scan,
// traffic_reset and collect_log use no_handler.
std::span<const ApplyEntry> apply_table() { return kApplyTable; }
std::span<const ApplyEntry> recovery_table() { return kRecoveryTable; }

// Scans linearly in table order with an exact comparison, so "WAN" does not find "wan"; callers
// must check for the nullptr returned on no match.
const ApplyEntry* find_entry(std::span<const ApplyEntry> table, std::string_view submit_flag) {
  for (const ApplyEntry& e : table)
    if (e.submit_flag == submit_flag) return &e;
  return nullptr;
}

// Checks for an exact, case-sensitive match against the five names; an empty flag matches none and
// is refused.
bool guest_may_submit(std::string_view submit_flag) {
  for (std::string_view f : kGuestForms)
    if (f == submit_flag) return true;
  return false;
}

}  // namespace orvik::apply
