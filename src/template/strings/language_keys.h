// Language keys that the program itself looks up (as opposed to keys that
// only the web files use). Every key here must be defined in the English
// file; a test checks it. Code that looks up a new key adds it here.
#pragma once

#include <array>
#include <string_view>

namespace orvik::template_ {

inline constexpr std::array kCodeLanguageKeys = std::to_array<std::string_view>({
    // Error pages, waiting and refresh pages.
    "not_implemented", "method_not_implemented", "error400", "not_found", "bad_file",
    "no_shares_available", "wizard_pls_wait", "wait_process",

    // Password recovery pages.
    "unauthorized", "no_permission", "router_password_recovery", "recover_info1", "enter_sn", "find_sn",
    "sn_not_match", "cancel_mark", "continue_mark", "recovered_succes", "router_admin_username",
    "router_admin_password", "use_recovered_password_login", "exit_mark", "login_again",

    // Page header functions ("wir_wning" is a format with two %s).
    "wir_wning", "wan_setup",

    // Basic and advanced home pages.
    "internet", "wireless", "stowline", "wlan_mark_guest", "status_mark", "good_mark", "error_mark",
    "not_connected", "warning_head", "OFF_b_mark", "no_security", "guest_table_ssid", "key_passphrase",
    "not_enable", "ready_mark", "no_usb_drive", "not_supported", "wizard_head", "wps_wzd_head",
    "usb_header", "media_server", "stowline_storage", "usb_share_print", "stowline_vault", "usb_settings",
    "content_filter", "block_sites_head", "block_serv_head", "block_schedule_head", "email_head",
    "ipmac_head", "router_status_ap", "on_mark", "off_mark", "static_ip", "pppoe2_other",
    "show_statistics", "conn_status",

    // Read-only status functions.
    "yes_mark", "no_mark", "configured", "not_configured", "sec_wep", "sec_wpa", "sec_wpa2", "sec_wpas",
    "sec_wpa_enterprise", "sec_off", "wlan_mode_54", "wlan_mode_347", "wlan_mode_800", "wlan_mode_1733",

    // Wireless region names, by region number.
    "coun_af", "coun_as", "coun_au", "coun_ca", "coun_eu", "coun_is", "coun_jp", "coun_ko", "coun_mx",
    "coun_sa", "coun_na", "coun_us", "coun_ch", "coun_in", "coun_ma", "coun_md_1", "coun_md_2",
    "coun_md_3", "coun_md_4", "coun_md_5", "coun_ru", "coun_si", "coun_ta", "coun_middle_east",

    // IPv6 DNS rows, e-mail rows, operating modes.
    "basic_int_dns", "basic_int_autodns", "basic_int_these", "basic_int_primary_dns", "basic_int_second_dns",
    "email_address1", "email_server", "email_port", "operation_mode_1", "rae_rm", "ap_mode",

    // USB storage: folder browser, share lists.
    "my_router", "usb_share_basic", "usb_access_admin", "usb_access_no_pass", "usb_not_share",

    // Names the traffic meter writes into its status files.
    "tm_warn_reached", "tm_warn_percent", "tm_warn_of_limit", "tm_unit_mbytes", "tm_unit_hours",
    "tm_start_date", "tm_current_date", "tm_volume_left",
});

}  // namespace orvik::template_
