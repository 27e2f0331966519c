/*
 * Builds the fixed table that maps each template tag name to the handler that renders it, and the
 * two ways to read it. The rows are a constexpr array of name and function-pointer pairs taken
 * from the function families' headers. A compile-time check against kTemplateFunctionNames proves
 * that every row's name is known, appears once and keeps that list's order. template_functions
 * hands the whole table out as a span. find_template_function scans it for an exact name and
 * returns nullptr when there is no match.
 */
#include "template/template_table.h"

#include <array>

#include "storage/storage_page_functions.h"
#include "template/config_functions.h"
#include "template/detection_functions.h"
#include "template/device_list_functions.h"
#include "template/firmware_functions.h"
#include "template/home_functions.h"
#include "template/internet_functions.h"
#include "template/language_functions.h"
#include "template/list_functions.h"
#include "template/page_actions.h"
#include "template/page_forms.h"
#include "template/page_headers.h"
#include "template/page_navigation.h"
#include "template/page_records.h"
#include "template/page_sections.h"
#include "template/restore_functions.h"
#include "template/statistics_functions.h"
#include "template/wireless_functions.h"
#include "template/wireless_page_variables.h"

namespace orvik::template_ {
namespace {

// Rows follow the order of kTemplateFunctionNames; functions of families
// that are not built yet are added here as they land.
constexpr std::array kTemplateFunctions = std::to_array<TemplateFunction>({
    // Configuration values, files, commit.
    {"cfg_get", cfg_get},
    {"cfg_list", cfg_list},
    {"cfg_set", cfg_set},
    {"cfg_master_set", cfg_master_set},
    {"cfg_sed", cfg_sed},
    {"cfg_sed_xss", cfg_sed_xss},
    {"cfg_get_ssid_html", cfg_get_ssid_html},
    {"cfg_sed_passphrase", cfg_sed_passphrase},
    {"cfg_get_ssid_value", cfg_get_ssid_value},
    {"cfg_get_inverse_value", cfg_get_inverse_value},
    {"cat_file", cat_file},
    {"echo_file", echo_file},
    {"cat_rm_file", cat_rm_file},
    {"access_file", access_file},
    {"echo_set", echo_set},
    {"commit", commit},
    {"cfg_get_length", cfg_get_length},
    {"password_convert", password_convert},
    {"get_wifi_pwd", get_wifi_pwd},
    {"is_finish", is_finish},
    // Page heads, form headers, sections, help boxes and form tokens.
    {"http_header_no_doc", http_header_no_doc},
    {"http_header", http_header},
    {"func_header", func_header},
    {"funcLod_header", funcLod_header},
    {"table_header", table_header},
    {"body_header", body_header},
    {"body_header_alt", body_header_alt},
    {"nobody_header", nobody_header},
    {"top_body_header", top_body_header},
    {"noload_header", noload_header},
    {"nohelp_header", nohelp_header},
    {"noload_target_header", noload_target_header},
    {"adv_main_link", adv_main_link},
    {"bas_main_link", bas_main_link},
    {"usb_browser_header", usb_browser_header},
    {"save_timestamp", save_timestamp},
    {"refresh_timestamp", refresh_timestamp},
    {"cd_less_top_hardware_version", cd_less_top_hardware_version},
    {"ca_http_header", ca_http_header},
    {"cd_less_flag", cd_less_flag},
    {"box_head", box_head},
    {"box_end", box_end},
    {"help_box", help_box},
    {"help_head", help_head},
    {"get_pot_ntpst", get_pot_ntpst},
    {"get_pot_stamac", get_pot_stamac},
    {"string_warning", string_warning},
    {"new_hijack_flow_head", new_hijack_flow_head},
    {"hijack_logo_title", hijack_logo_title},
    // Language selection.
    {"lang_en", lang_en},
    {"lang_show", lang_show},
    {"lang_charset", lang_charset},
    {"lang_change_status", lang_change_status},
    {"lang_change_status_finish", lang_change_status_finish},
    {"top_default_select_language", top_default_select_language},
    {"get_browser_language", get_browser_language},
    {"region_name", region_name},
    {"language_list", language_list},
    // The traffic statistics document.
    {"show_statistic", show_statistic},
    // The basic home page's icons.
    {"basic_internet", basic_internet},
    {"basic_wireless", basic_wireless},
    {"basic_device_num", basic_device_num},
    {"basic_parental_state", basic_parental_state},
    {"basic_stowline", basic_stowline},
    {"basic_guest", basic_guest},
    // Read-only status values.
    {"wps_menu", wps_menu},
    {"wds_enable", wds_enable},
    {"upgrade_status", upgrade_status},
    {"restore_status", restore_status},
    {"autoup_status", autoup_status},
    {"image_status", image_status},
    {"detwan_status", detwan_status},
    {"detwan_valid", detwan_valid},
    {"detftp_valid", detftp_valid},
    {"remote_ip", remote_ip},
    {"wds_mac", wds_mac},
    {"wds_macnode", wds_macnode},
    {"pin_num", pin_num},
    {"wps_process_status", wps_process_status},
    {"wl_wps", wl_wps},
    {"wla_wps", wla_wps},
    {"all_mode_strings", all_mode_strings},
    {"wl_mode", wl_mode},
    {"wl_country", wl_country},
    {"wla_country", wla_country},
    {"wla_country_na", wla_country_na},
    {"wl_channel", wl_channel},
    {"wla_channel", wla_channel},
    {"wla_get_channel", wla_get_channel},
    {"show_security", show_security},
    {"wireless_region_Eng", wireless_region_Eng},
    {"enable_ap_orNot", enable_ap_orNot},
    {"check_dfs", check_dfs},
    {"get_language_version", get_language_version},
    {"check_version", check_version},
    {"md5_have_checked", md5_have_checked},
    {"list_upgrade_file_info", list_upgrade_file_info},
    {"valid_firmware_region", valid_firmware_region},
    {"get_upgrade_info", get_upgrade_info},
    {"dfs_radar_detect", dfs_radar_detect},
    // Device lists, acting functions and the wireless page's variable block.
    {"wl_stalist", wl_stalist},
    {"start_netscan", start_netscan},
    {"logout", logout},
    {"show_wlan_variable", show_wlan_variable},
    {"list_attach_device", list_attach_device},
    {"list_repeater_wireless_device", list_repeater_wireless_device},
    {"list_attach_name", list_attach_name},
    {"auto_detwan", auto_detwan},
    // Numbered lists as page script arrays.
    {"forward_items", forward_items},
    {"trigger_items", trigger_items},
    {"forward_items_xss", forward_items_xss},
    {"trigger_items_xss", trigger_items_xss},
    {"blksvc_items", blksvc_items},
    {"blksvc_items_xss", blksvc_items_xss},
    {"routes_items", routes_items},
    {"routes_items_xss", routes_items_xss},
    {"reservation_items", reservation_items},
    {"reservation_items_xss", reservation_items_xss},
    {"wlacl_items", wlacl_items},
    {"wlacl_items_xss", wlacl_items_xss},
    {"vlan_items_xss", vlan_items_xss},
    {"multipppoe_items", multipppoe_items},
    // Internet settings pages.
    {"multipppoe1_wan_dns", multipppoe1_wan_dns},
    {"multipppoe2_wan_dns", multipppoe2_wan_dns},
    {"bas_multipppoe_netmask", bas_multipppoe_netmask},
    {"multippp_uptime", multippp_uptime},
    {"bas_mul_pppoe_ip", bas_mul_pppoe_ip},
    {"bas_multipppoe_ip", bas_multipppoe_ip},
    {"bas_mul_pppoe_dns", bas_mul_pppoe_dns},
    {"ipv6_wan_ip", ipv6_wan_ip},
    {"ipv6_lan_ip", ipv6_lan_ip},
    {"ipv6_display_dns", ipv6_display_dns},
    {"ipv6_auto_dns", ipv6_auto_dns},
    // Radio schedules of the advanced wireless page.
    {"wireless_schedule_items", wireless_schedule_items},
    {"wireless_schedule_items_a", wireless_schedule_items_a},
    // Further forms of a page.
    {"form_submit", form_submit},
    // USB storage pages.
    {"show_tree", storage::show_tree},
    {"show_available_devices", storage::show_available_devices},
    {"show_approved_devices", storage::show_approved_devices},
    {"show_usb_fileder_items", storage::show_usb_fileder_items},
    {"show_usbDevice", storage::show_usbDevice},
    {"change_folder_path", storage::change_folder_path},
    {"change_folder_path_fstype", storage::change_folder_path_fstype},
    {"show_devices", storage::show_devices},
    {"check_path", storage::check_path},
    {"stowcloud_radio", storage::stowcloud_radio},
    {"display_iTunes", storage::display_iTunes},
    {"itunes_open_flag", storage::itunes_open_flag},
});

// follows_name_order keeps one cursor that only moves forward through kTemplateFunctionNames. For
// each row it skips ahead to that row's name, then steps past it. A name that is unknown, repeated
// or earlier than the previous row's runs the cursor off the end, so the build fails. For example,
// a "cfg_get" row placed after a "cfg_list" row fails because the cursor is already past
// "cfg_get". Names that have no row are simply skipped, so the table may be a subset of the list.
static_assert(follows_name_order(kTemplateFunctions),
              "every row names a known template function, once, in table order");

}  // namespace

// The span views the static array, so it stays valid for the whole program and lists the rows in
// table order.
std::span<const TemplateFunction> template_functions() { return kTemplateFunctions; }

// Because the static_assert guarantees each name at most once, the first match is the only match.
const TemplateFunction* find_template_function(std::string_view name) {
  // A linear scan that compares whole string_views, so a change of case, added spaces, a shorter
  // prefix or a longer name never matches.
  for (const TemplateFunction& row : kTemplateFunctions)
    if (row.name == name) return &row;
  // Returned for unknown names and also for listed names that have no row yet. Callers must check
  // for it before touching the handler.
  return nullptr;
}

}  // namespace orvik::template_
