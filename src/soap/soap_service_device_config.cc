// The DeviceConfig service: the configuration transaction, the app's login, time zone and
// language, restart and reset, the administrator password, backup and
// firmware, blocked sites, static routes, the traffic meter, the media server
// and QoS rules.
#include <array>

#include "soap/soap_services.h"
#include "soap/soap_device_config.h"
#include "soap/soap_device_config_qos.h"
#include "soap/soap_device_config_traffic.h"
#include "soap/soap_login.h"
#include "soap/soap_transaction.h"

namespace orvik::soap {
namespace {

// SetUserOptionsTC checks the transaction itself: its refusal names
// "SetUserOptionsTandC" under DeviceConfig, whichever service was called.
// Rows without a handler answer as unknown actions do (404).
constexpr std::array<SoapAction, 49> kActions{{
    {"ConfigurationStarted", false, Needs::nothing, configuration_started},
    {"ConfigurationFinished", false, Needs::transaction, configuration_finished},
    {"SetEnable", false, Needs::transaction, set_enable},
    {"Reboot", false, Needs::nothing, reboot},
    {"SetGUILanguage", false, Needs::nothing, set_gui_language},
    {"SetConfiguration", true, Needs::transaction, set_configuration},
    {"Loaddefault", false, Needs::transaction, load_default},
    {"SetTimeZone", false, Needs::transaction, set_time_zone},
    {"SetFirmware", true, Needs::transaction, set_firmware},
    {"SetBlockSiteEnable", false, Needs::transaction, set_block_site_enable},
    {"SetBlockSiteName", false, Needs::transaction, set_block_site_name},
    {"AddStaticRoute", false, Needs::nothing, add_static_route},
    {"DelStaticRoute", false, Needs::nothing, del_static_route},
    {"GetStaticRouteTbl", false, Needs::nothing, get_static_route_tbl},
    {"EnableTrafficMeter", false, Needs::nothing, enable_traffic_meter},
    {"GetTrafficMeterEnabled", false, Needs::nothing, get_traffic_meter_enabled},
    {"SetTrafficMeterOptions", false, Needs::nothing, set_traffic_meter_options},
    {"GetTrafficMeterOptions", false, Needs::nothing, get_traffic_meter_options},
    {"GetInfo", false, Needs::nothing, get_info},
    {"GetTimeZoneInfo", false, Needs::nothing, get_time_zone_info},
    {"GetConfigInfo", false, Needs::nothing, get_config_info},
    {"GetBlockSiteInfo", false, Needs::nothing, get_block_site_info},
    {"GetTrafficMeterStatistics", false, Needs::nothing, get_traffic_meter_statistics},
    {"GetCheckNewFirmwareResult", false, Needs::nothing, get_check_new_firmware_result},
    {"CheckNewFirmware", false, Needs::nothing, check_new_firmware},
    {"CheckAppNewFirmware", false, Needs::nothing, check_app_new_firmware},
    {"UpdateNewFirmware", false, Needs::nothing, update_new_firmware},
    {"ResetToFactoryDefault", false, Needs::nothing, reset_to_factory_default},
    {"IsDLNASupported", false, Needs::nothing, is_dlna_supported},
    {"IsDLNAEnabled", false, Needs::nothing, is_dlna_enabled},
    {"SetDLNAStatus", false, Needs::transaction, set_dlna_status},
    {"UpdateAdminPassword", false, Needs::transaction, update_admin_password},
    {"GetSecurityQuestions", false, Needs::nothing, get_security_questions},
    {"RecoverAdminPassword", false, Needs::nothing, recover_admin_password},
    {"GetQoSEnableStatus", false, Needs::nothing, get_qos_enable_status},
    {"SetQoSEnableStatus", false, Needs::transaction, set_qos_enable_status},
    {"GetBandwidthControlEnableStatus", false, Needs::nothing, get_bandwidth_control_enable_status},
    {"SetBandwidthControlEnableStatus", false, Needs::transaction, set_bandwidth_control_enable_status},
    {"GetQoSRules", false, Needs::nothing, get_qos_rules},
    {"UpdateQoSPriority", false, Needs::transaction, update_qos_priority},
    {"AddQoSRuleByMAC", false, Needs::transaction, add_qos_rule_by_mac},
    {"AddQoSRuleByEthernetPort", false, Needs::transaction, add_qos_rule_by_ethernet_port},
    {"AddQoSRule", false, Needs::transaction, add_qos_rule},
    {"DeleteQoSRule", false, Needs::transaction, delete_qos_rule},
    {"SOAPLogin", false, Needs::nothing, soap_login},
    {"SOAPLogout", false, Needs::nothing, soap_logout},
    {"GetGUILanguage", false, Needs::nothing, get_gui_language},
    {"WebLogout", false, Needs::nothing, web_logout},
    {"SetUserOptionsTC", false, Needs::transaction_in_handler, set_user_options_tc},
}};

}  // namespace

// Returns a span over the 49-row table, which lives for the whole program, so the span never
// dangles. find_action scans the rows in order and takes the first exact name match, so names need
// only be unique within this table; GetInfo and SetEnable also appear under other services with
// other handlers. The second field is true only for SetConfiguration and SetFirmware.
// SetUserOptionsTC alone is marked transaction_in_handler. Adding a row means raising the array
// size, since more than 49 initializers fail to compile.
std::span<const SoapAction> device_config_actions() { return kActions; }

}  // namespace orvik::soap
