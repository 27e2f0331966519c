/*
 * Checks the settings-form table against a full list of the device's forms: every row must name a
 * known form, carry that form's action id and have a handler, and rows must keep the list's order.
 * Further tests pin lookup by flag to exact, case-sensitive matches and fix which flags a guest
 * may and may not submit.
 */
#include "apply/apply_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace orvik::apply {
namespace {

// One form of the device: the flag its page posts as submit_flag and the action id its row must
// carry.
struct Pair {
  std::string_view flag;
  int id;
};

// Every form of the device with its action id, in the device's order.
constexpr std::array<Pair, 165> kAllForms{{
    {"logs", 40}, {"logs_send", 41}, {"logs_refresh", 0}, {"forwarding_add", 2},
    {"forwarding_hidden_add", 2}, {"forwarding_editnum", 0}, {"forwarding_del", 2},
    {"forwarding_edit", 2}, {"forwarding_add_range", 2}, {"forwarding_editnum_range", 0},
    {"forwarding_del_range", 2}, {"forwarding_edit_range", 2}, {"triggering_add", 2},
    {"triggering_editnum", 0}, {"triggering_edit", 2}, {"triggering_del", 2},
    {"triggering_apply", 2}, {"block_services_add", 4}, {"block_services_editnum", 0},
    {"block_services_edit", 4}, {"block_services_del", 4}, {"block_services_apply", 4},
    {"block_sites", 4}, {"schedule", 4}, {"remote", 2}, {"wan", 2}, {"pppoe", 1}, {"pptp", 1},
    {"l2tp", 1}, {"ether", 1}, {"mulpppoe", 1}, {"mulpppoe_add", 36}, {"mulpppoe_addnum", 0},
    {"mulpppoe_editnum", 0}, {"mulpppoe_edit", 36}, {"mulpppoe_del", 36}, {"hijack_dhcp", 43},
    {"hijack_pppoe", 43}, {"hijack_pptp", 43}, {"hijack_l2tp", 43}, {"hijack_bpa", 43},
    {"hijack_static", 43}, {"hijack_mac_clone", 43}, {"hijack_toBasic", 0},
    {"hijack_toStatus", 0}, {"hijack_success", 0}, {"hijack_set_vlan", 0},
    {"hijack_set_wireless", 0}, {"conflict", 0}, {"full_conditions", 0}, {"st_router_add", 11},
    {"st_router_del", 11}, {"st_router_editnum", 0}, {"st_router_edit", 11},
    {"auto_upgrade_check", 0}, {"upg_agree_conditions", 8}, {"connect_status", 5},
    {"show_statistic", 0}, {"upnp", 6}, {"passwd", 0}, {"guestpasswd", 0}, {"factory", 9},
    {"reboot", 10}, {"reservation_add", 12}, {"reservation_editnum", 0},
    {"reservation_edit", 12}, {"reservation_del", 12}, {"hdd_download", 0}, {"guest", 16},
    {"wlan", 16}, {"bridge_wlan", 0}, {"wlan_adv", 16}, {"wireless_schedule_select_to_edit", 0},
    {"wireless_schedule_delete", 48}, {"wireless_schedule_delete_an", 48},
    {"wadv_schedule_add", 48}, {"wadv_schedule_add_an", 48}, {"wadv_schedule_edit", 48},
    {"wadv_schedule_edit_an", 48}, {"wlacl_add", 0}, {"wlacl_editnum", 0}, {"wlacl_edit", 0},
    {"wlacl_del", 45}, {"wlacl_apply", 16}, {"wps", 17}, {"wps_pin", 17},
    {"stop_wps_status", 17}, {"lan", 13}, {"email", 42}, {"ddns", 18}, {"ddns_disable", 18},
    {"ddns_register", 19}, {"ddns_reset", 18}, {"ipmac", 14}, {"kavell_set_bandwidth", 72},
    {"change_language", 68}, {"select_language", 0}, {"change_multiPPPoE_status", 0},
    {"enable_change_string", 0}, {"ipv6_con_type", 38}, {"ipv6_passthrougth", 38},
    {"ipv6_auto", 39}, {"ipv6_tunnel", 38}, {"ipv6_fixed", 38}, {"ipv6_dhcp", 38},
    {"ipv6_autoConfig", 38}, {"ipv6_pppoe", 38}, {"ipv6_6rd", 38}, {"upnp_media", 25},
    {"upnp_media_scan", 26}, {"open_creat_window", 0}, {"open_browser_window", 0},
    {"browser_open", 0}, {"browser_close", 0}, {"USB_advanced", 29}, {"usb_setting", 27},
    {"browser_apply", 0}, {"sharefolder_creat", 22}, {"sharefolder_edit", 22},
    {"sharefolder_delete", 22}, {"usb_approved_add", 27}, {"usb_approved_del", 28},
    {"disk_remove", 23}, {"file_browser_open", 0}, {"iTunes_allow_control", 30},
    {"manual_set_ant", 0}, {"traffic", 32}, {"traffic_reset", 33}, {"show_traffic_reset", 0},
    {"wifi_trvn_hidden_channel", 0}, {"wifi_channel_coexist", 51}, {"ping", 53},
    {"basic_ping", 54}, {"wl_ap_mode", 47}, {"adv_wl_ap_mode", 47}, {"wl_bridge_mode", 15},
    {"RU_welcome", 1}, {"set_dettype", 0}, {"LED_setting", 57}, {"debug_info", 0},
    {"collect_log", 58}, {"vpn", 59}, {"vpn_compress_conf", 60}, {"vpn_client", 61},
    {"vpn_client_connect", 62}, {"vpn_client_disconnect", 63}, {"apply_vlan", 64},
    {"vlan_add", 0}, {"apply_vlan_add", 0}, {"vlan_edit", 0}, {"apply_vlan_edit", 0},
    {"vlan_delete", 0}, {"apply_iptv_edit", 64}, {"disable_vlan_iptv", 64}, {"rae_router", 65},
    {"rae_ap", 65}, {"extender_step1", 0}, {"extender_step2", 65}, {"edit_devname", 66},
    {"hijack_passwd", 0}, {"simple_conditions", 8}, {"hijack_wlan", 16},
    {"hijack_save_time", 0}, {"hijack_to_manual", 0}, {"ookla_speedtest_cancel", 0},
}};

// The table may leave forms out but may not reorder them: each row is searched for from just past
// the previous row's match, so placing "logs" after "reboot" fails because the search for "logs"
// starts beyond the match for "reboot".
TEST(ApplyTable, RowsAreFormsOfTheDeviceInItsOrder) {
  // Index in kAllForms where the search for the next row begins.
  std::size_t next = 0;  // rows must appear in the device's order
  for (const ApplyEntry& row : apply_table()) {
    std::size_t at = next;
    while (at < kAllForms.size() && kAllForms[at].flag != row.submit_flag) ++at;
    // ASSERT rather than EXPECT: an unknown flag leaves `at` at the end of the list, and the lines
    // below index kAllForms with it.
    ASSERT_LT(at, kAllForms.size()) << row.submit_flag << " is unknown or out of order";
    EXPECT_EQ(row.action, kAllForms[at].id) << row.submit_flag;
    // Dispatch calls each found row's handler directly, so every row needs one.
    EXPECT_NE(row.handler, nullptr) << row.submit_flag;
    next = at + 1;
  }
}

// Lookup compares the whole flag byte for byte: a changed case, a trailing blank or an empty flag
// finds no row, while "reboot" finds the row with action 10.
TEST(ApplyTable, LookupIsExactAndCaseSensitive) {
  // ASSERT first so the dereference on the next line never meets a null row.
  ASSERT_NE(find_entry(apply_table(), "reboot"), nullptr);
  EXPECT_EQ(find_entry(apply_table(), "reboot")->action, 10);
  EXPECT_EQ(find_entry(apply_table(), "Reboot"), nullptr);
  EXPECT_EQ(find_entry(apply_table(), "reboot "), nullptr);
  EXPECT_EQ(find_entry(apply_table(), ""), nullptr);
}

// Guest access is decided by exact flag as well: "logs" is allowed while "LOGS" is not, and
// "logs_send", though it shares the prefix, is refused.
TEST(ApplyTable, GuestsReachOnlyTheirForms) {
  // A flag can be guest-allowed without being in kAllForms, as select_qos_edit shows;
  // guest_may_submit is checked here on its own, apart from table lookup.
  for (std::string_view flag : {"logs", "logs_refresh", "vlan_add", "apply_vlan", "select_qos_edit"})
    EXPECT_TRUE(guest_may_submit(flag)) << flag;
  for (std::string_view flag : {"reboot", "factory", "passwd", "wlan", "logs_send", "LOGS"})
    EXPECT_FALSE(guest_may_submit(flag)) << flag;
}

}  // namespace
}  // namespace orvik::apply
