// Every template function name a page may call, in the order of the
// function table. The table holds only the functions that are built; each of
// its rows names one of these, in this order.
#pragma once

#include <array>
#include <string_view>

namespace orvik::template_ {

// The size is fixed at 268, so an initializer with more names does not compile. Fewer names would
// leave empty views at the end. Positions matter: a function's place in the table follows its
// place here. The "_xss" names are entries of their own next to their plain forms. Mixed-case
// names such as "funcLod_header" and "deleteFiles" are listed exactly as written.
inline constexpr std::array<std::string_view, 268> kTemplateFunctionNames{{
    "cfg_get", "cfg_list", "cfg_set", "cfg_master_set", "cfg_sed", "cfg_sed_xss",
    "cfg_get_ssid_html", "cfg_sed_passphrase", "cfg_get_ssid_value", "cfg_get_inverse_value",
    "cat_file", "echo_file", "cat_rm_file", "access_file", "echo_set", "commit", "cfg_get_length",
    "password_convert", "get_wifi_pwd", "is_finish", "http_header_no_doc", "http_header",
    "func_header", "funcLod_header", "table_header", "body_header", "body_header_alt",
    "nobody_header", "top_body_header", "noload_header", "nohelp_header", "noload_target_header",
    "adv_main_link", "bas_main_link", "usb_browser_header", "save_timestamp", "refresh_timestamp",
    "cd_less_top_hardware_version", "ca_http_header", "cd_less_flag", "box_head", "box_end",
    "help_box", "help_head", "get_pot_ntpst", "get_pot_stamac", "string_warning",
    "new_hijack_flow_head", "hijack_logo_title", "lang_en", "lang_show", "lang_charset",
    "lang_change_status", "lang_change_status_finish", "top_default_select_language",
    "get_browser_language", "region_name", "language_list", "show_statistic", "conn_status",
    "basic_internet", "basic_wireless", "basic_device_num", "basic_parental_state",
    "basic_stowline", "basic_guest", "basic_menu_3g", "basic_menu", "basic_menu_wifi",
    "advanced_sub_menu", "advanced_menu_usb", "advanced_menu_security", "advanced_menu_ipmac",
    "advanced_menu_green_download", "advanced_menu_setup_wizard", "adv_icons", "bridge_link_rate",
    "select_check", "wps_menu", "wds_enable", "upgrade_status", "restore_status", "autoup_status",
    "image_status", "detwan_status", "detwan_valid", "detftp_valid", "endis_setup_wizard", "wan_ip",
    "wan_intr_ip", "wan_netmask", "wan_intr_netmask", "wan_mac", "wan_mtu", "wan_proto",
    "wan_intr_proto", "wan_second_dns", "wan_third_dns", "wan_primary_dns", "wan_intr_primary_dns",
    "wan_intr_second_dns", "wan_intr_third_dns", "wan_status", "ether_ip", "remote_ip",
    "ether_netmask", "bas_pptp_ip", "bas_pppoe_intranet_ip", "bas_pptp_tunnelip", "bas_pptp_dns",
    "bas_l2tp_dns", "bas_pppoe_ip", "bas_pppoe_subnet", "bas_pppoe_dns", "ap_mode_ip",
    "ap_mode_netmask", "ap_mode_gateway", "ap_ether_dns", "bridge_mode_ip", "bridge_mode_netmask",
    "bridge_mode_gateway", "bridge_ether_dns", "bas_ether_ip", "bas_ether_netmask",
    "bas_ether_gateway", "bas_ether_dns", "bas_bpa_dns", "ppp_uptime", "bpa_uptime", "lan_mac",
    "wds_mac", "wds_macnode", "pin_num", "wps_process_status", "wl_wps", "wla_wps",
    "all_mode_strings", "wl_mode", "wl_country", "wla_country", "wla_country_na", "wl_channel",
    "wla_channel", "wla_get_channel", "show_security", "wireless_region_Eng", "on_status",
    "yes_status", "conn_name", "cur_time", "idle_time", "check_ftp", "check_fuppes",
    "current_setting", "test_wan_ip", "test_wan_netmask", "enable_ap_orNot", "show_uptime",
    "check_dfs", "judge_guest_user", "get_language_version", "check_version", "md5_have_checked",
    "list_upgrade_file_info", "get_firmware_region", "valid_firmware_region",
    "top_hardware_version", "top_signal_strength", "get_upgrade_info", "get_sn", "get_board_hw_id",
    "get_board_model_id", "passphrase_bg_msg", "passphrase_ag_msg", "green_download_version",
    "show_vpn_expire_time", "dfs_radar_detect", "ap_autodetection", "list_extender_device",
    "upnp_items", "wl_stalist", "start_netscan", "qos_macOneAdd", "logout", "web_flag",
    "ru_web_flag", "show_wlan_variable", "show_bridge_wlan_variable", "list_attach_device",
    "list_attach_device_fun", "list_repeater_wireless_device", "list_attach_name",
    "ping6_echo_file", "auto_detwan", "start_debug", "forward_items", "trigger_items",
    "forward_items_xss", "trigger_items_xss", "blksvc_items", "blksvc_items_xss", "routes_items",
    "routes_items_xss", "reservation_items", "reservation_items_xss", "wlacl_items",
    "wlacl_items_xss", "vlan_items_xss", "multipppoe_items", "multipppoe1_wan_dns",
    "multipppoe2_wan_dns", "bas_multipppoe_netmask", "multippp_uptime", "bas_mul_pppoe_ip",
    "bas_multipppoe_ip", "bas_mul_pppoe_dns", "ipv6_wan_ip", "ipv6_lan_ip", "ipv6_display_dns",
    "ipv6_auto_dns", "wireless_schedule_items", "wireless_schedule_items_a", "dns_check_host",
    "log_message", "ddns_time", "list_domain_name", "traffic_meter", "show_traffic_status",
    "stop_traffic_warning", "email_ssl", "ip_ddns_client_config_file", "vpn_client_provider_list",
    "vpn_client_status", "dns_hijack", "ping_website", "hijack_ping_webSite", "wget_tarvone",
    "hijack_get_timestamp", "hijack_netDetecting", "hijack_title", "form_submit",
    "hijack_apply_result", "hijack_wget_result", "hijack_language", "hijack_keepHijacking",
    "hijack_stopHijacking", "deleteFiles", "get_an_router_flag", "hijack_success_page",
    "check_hijack_status", "rae_css", "rae_radios", "show_ssid_list", "get_ssid_list",
    "ext_connected", "rae_page_title", "show_tree", "show_available_devices",
    "show_approved_devices", "show_usb_fileder_items", "show_usbDevice", "change_folder_path",
    "change_folder_path_fstype", "show_devices", "check_path", "stowcloud_radio", "display_iTunes",
    "itunes_open_flag",
}};

}  // namespace orvik::template_
