// The DeviceConfig service: the configuration transaction, the app's login, time zone and
// language, restart and reset, the administrator password, backup and
// firmware, blocked sites, static routes, the traffic meter, the media server
// and QoS rules.
#include <array>

#include "soap/soap_services.h"
#include "soap/soap_device_config_qos.h"
#include "soap/soap_device_config_traffic.h"
#include "soap/soap_login.h"
#include "soap/soap_transaction.h"

namespace orvik::soap {
namespace {

// TODO(DeviceConfig service): the other handlers; a row without one answers
// 404. SetUserOptionsTC's refusal outside a transaction names
// "SetUserOptionsTandC" under DeviceConfig: its handler will check itself.
constexpr std::array<SoapAction, 49> kActions{{
    {"ConfigurationStarted", false, Needs::nothing, configuration_started},
    {"ConfigurationFinished", false, Needs::transaction, configuration_finished},
    {"SetEnable", false, Needs::transaction, nullptr},
    {"Reboot", false, Needs::nothing, nullptr},
    {"SetGUILanguage", false, Needs::nothing, nullptr},
    {"SetConfiguration", true, Needs::transaction, nullptr},
    {"Loaddefault", false, Needs::transaction, nullptr},
    {"SetTimeZone", false, Needs::transaction, nullptr},
    {"SetFirmware", true, Needs::transaction, nullptr},
    {"SetBlockSiteEnable", false, Needs::transaction, nullptr},
    {"SetBlockSiteName", false, Needs::transaction, nullptr},
    {"AddStaticRoute", false, Needs::nothing, nullptr},
    {"DelStaticRoute", false, Needs::nothing, nullptr},
    {"GetStaticRouteTbl", false, Needs::nothing, nullptr},
    {"EnableTrafficMeter", false, Needs::nothing, enable_traffic_meter},
    {"GetTrafficMeterEnabled", false, Needs::nothing, get_traffic_meter_enabled},
    {"SetTrafficMeterOptions", false, Needs::nothing, set_traffic_meter_options},
    {"GetTrafficMeterOptions", false, Needs::nothing, get_traffic_meter_options},
    {"GetInfo", false, Needs::nothing, nullptr},
    {"GetTimeZoneInfo", false, Needs::nothing, nullptr},
    {"GetConfigInfo", false, Needs::nothing, nullptr},
    {"GetBlockSiteInfo", false, Needs::nothing, nullptr},
    {"GetTrafficMeterStatistics", false, Needs::nothing, get_traffic_meter_statistics},
    {"GetCheckNewFirmwareResult", false, Needs::nothing, nullptr},
    {"CheckNewFirmware", false, Needs::nothing, nullptr},
    {"CheckAppNewFirmware", false, Needs::nothing, nullptr},
    {"UpdateNewFirmware", false, Needs::nothing, nullptr},
    {"ResetToFactoryDefault", false, Needs::nothing, nullptr},
    {"IsDLNASupported", false, Needs::nothing, is_dlna_supported},
    {"IsDLNAEnabled", false, Needs::nothing, is_dlna_enabled},
    {"SetDLNAStatus", false, Needs::transaction, set_dlna_status},
    {"UpdateAdminPassword", false, Needs::transaction, nullptr},
    {"GetSecurityQuestions", false, Needs::nothing, nullptr},
    {"RecoverAdminPassword", false, Needs::nothing, nullptr},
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
    {"GetGUILanguage", false, Needs::nothing, nullptr},
    {"WebLogout", false, Needs::nothing, nullptr},
    {"SetUserOptionsTC", false, Needs::transaction, nullptr},
}};

}  // namespace

std::span<const SoapAction> device_config_actions() { return kActions; }

}  // namespace orvik::soap
