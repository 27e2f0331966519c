// Handlers of the DeviceConfig service (besides the transaction and the
// app's login): time zone and language, DNS interception and the terms,
// blocked sites, restart and reset, the administrator password and its
// recovery, backup and restore, firmware, and static routes.
#pragma once

#include <string>
#include <string_view>

#include "soap/soap_call.h"

namespace orvik::soap {

// Time zone, language, interception, terms (soap_device_config_time.cc).
void get_info(SoapCall& call);
void get_time_zone_info(SoapCall& call);
void set_time_zone(SoapCall& call);
void get_gui_language(SoapCall& call);
void set_gui_language(SoapCall& call);
void set_enable(SoapCall& call);
void set_user_options_tc(SoapCall& call);

// The stored time zone ("GMT-8") as the app reads it ("+8").
std::string time_zone_wire(std::string_view stored);
// The stored form of a wire value ("+8" is "GMT-8"); "" when the value is
// not one the app may send.
std::string time_zone_stored(std::string_view wire);

// Blocked sites (soap_device_config_block_sites.cc).
void get_block_site_info(SoapCall& call);
void set_block_site_enable(SoapCall& call);
void set_block_site_name(SoapCall& call);
// block_KeyWord_DomainList on the wire: "2@casino@games".
std::string keyword_list_wire(std::string_view stored);

// Restart, reset, password (soap_device_config_account.cc).
void reboot(SoapCall& call);
void load_default(SoapCall& call);
void reset_to_factory_default(SoapCall& call);
void update_admin_password(SoapCall& call);
void get_security_questions(SoapCall& call);
void recover_admin_password(SoapCall& call);
void web_logout(SoapCall& call);

// Backup, restore and firmware (soap_device_config_firmware.cc).
void get_config_info(SoapCall& call);
void set_configuration(SoapCall& call);
void set_firmware(SoapCall& call);
void check_new_firmware(SoapCall& call);
void get_check_new_firmware_result(SoapCall& call);
void check_app_new_firmware(SoapCall& call);
void update_new_firmware(SoapCall& call);

// Static routes (soap_device_config_routes.cc).
void get_static_route_tbl(SoapCall& call);
void add_static_route(SoapCall& call);
void del_static_route(SoapCall& call);

}  // namespace orvik::soap
