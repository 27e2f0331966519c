// The WLANConfiguration service: both radios, their security, WPS, guest networks
// and schedules.
#include <array>

#include "soap/soap_services.h"
#include "soap/soap_wlan_services.h"

namespace orvik::soap {
namespace {

// Each band-specific action reaches one shared handler through for_band<handler, band>. SetSSID
// passes set_ssid with kWlan24 and Set5GSSID passes the same set_ssid with kWlan5, so a change to
// a band handler affects both names. Rows without for_band (set_config_password,
// set_ssid_broadcast, the WPS rows, get_region, the smart-connect checks and a few more) have no
// 5G twin here. Every Set and Delete row needs a transaction except SetAdvancedWirelessSettings;
// PressWPSPBC and every Get and Is row need nothing. The second field is false in all 68 rows.
constexpr std::array<SoapAction, 68> kActions{{
    {"SetEnable", false, Needs::transaction, for_band<set_radio_enable, kWlan24>},
    {"SetConfigPassword", false, Needs::transaction, set_config_password},
    {"SetChannel", false, Needs::transaction, for_band<set_channel, kWlan24>},
    {"SetSSIDBroadcast", false, Needs::transaction, set_ssid_broadcast},
    {"SetSSID", false, Needs::transaction, for_band<set_ssid, kWlan24>},
    {"SetWLANNoSecurity", false, Needs::transaction, for_band<set_no_security, kWlan24>},
    {"SetWLANWEPByKeys", false, Needs::transaction, for_band<set_wep_by_keys, kWlan24>},
    {"SetWLANWEPByPassphrase", false, Needs::transaction, for_band<set_wep_by_passphrase, kWlan24>},
    {"SetWLANWPAPSKByPassphrase", false, Needs::transaction, for_band<set_wpa_psk_by_passphrase, kWlan24>},
    {"SetWPSMode", false, Needs::transaction, set_wps_mode},
    {"PressWPSPBC", false, Needs::nothing, press_wps_pbc},
    {"SetGuestAccessNetwork", false, Needs::transaction, for_band<set_guest_network, kWlan24>},
    {"SetGuestAccessEnabled2", false, Needs::transaction, for_band<set_guest_enabled2, kWlan24>},
    {"SetGuestAccessEnabled", false, Needs::transaction, for_band<set_guest_enabled, kWlan24>},
    {"Is5GSupported", false, Needs::nothing, is_5g_supported},
    {"Is60GSupported", false, Needs::nothing, is_60g_supported},
    {"SetWMMEnable", false, Needs::transaction, for_band<set_wmm_enable, kWlan24>},
    {"SetAdvancedWirelessSettings", false, Needs::nothing, set_advanced_wireless_settings},
    {"SetTurnWirelessOffBySchedule", false, Needs::transaction, for_band<set_schedule_enable, kWlan24>},
    {"DeleteTurnWirelessOffPeriodAll", false, Needs::transaction, for_band<delete_off_periods, kWlan24>},
    {"SetTurnWirelessOffPeriod", false, Needs::transaction, for_band<set_off_period, kWlan24>},
    {"DeleteTurnWirelessOffPeriodByIndex", false, Needs::transaction, for_band<delete_off_period, kWlan24>},
    {"Set5GEnable", false, Needs::transaction, for_band<set_radio_enable, kWlan5>},
    {"Set5GChannel", false, Needs::transaction, for_band<set_channel, kWlan5>},
    {"Set5GSSID", false, Needs::transaction, for_band<set_ssid, kWlan5>},
    {"Set5GWLANNoSecurity", false, Needs::transaction, for_band<set_no_security, kWlan5>},
    {"Set5GWLANWEPByKeys", false, Needs::transaction, for_band<set_wep_by_keys, kWlan5>},
    {"Set5GWLANWEPByPassphrase", false, Needs::transaction, for_band<set_wep_by_passphrase, kWlan5>},
    {"Set5GWLANWPAPSKByPassphrase", false, Needs::transaction, for_band<set_wpa_psk_by_passphrase, kWlan5>},
    {"Set5GGuestAccessEnabled2", false, Needs::transaction, for_band<set_guest_enabled2, kWlan5>},
    {"Set5GGuestAccessEnabled", false, Needs::transaction, for_band<set_guest_enabled, kWlan5>},
    {"Set5GGuestAccessNetwork", false, Needs::transaction, for_band<set_guest_network, kWlan5>},
    {"Set5GWMMEnable", false, Needs::transaction, for_band<set_wmm_enable, kWlan5>},
    {"Set5GTurnWirelessOffBySchedule", false, Needs::transaction, for_band<set_schedule_enable, kWlan5>},
    {"Delete5GTurnWirelessOffPeriodAll", false, Needs::transaction, for_band<delete_off_periods, kWlan5>},
    {"Set5GTurnWirelessOffPeriod", false, Needs::transaction, for_band<set_off_period, kWlan5>},
    {"Delete5GTurnWirelessOffPeriodByIndex", false, Needs::transaction, for_band<delete_off_period, kWlan5>},
    {"Get5GInfo", false, Needs::nothing, for_band<get_wlan_info, kWlan5>},
    {"Get5GSSID", false, Needs::nothing, for_band<get_ssid, kWlan5>},
    {"Get5GChannelInfo", false, Needs::nothing, for_band<get_channel_info, kWlan5>},
    {"Get5GWirelessMode", false, Needs::nothing, for_band<get_wireless_mode, kWlan5>},
    {"Get5GWPASecurityKeys", false, Needs::nothing, for_band<get_wpa_security_keys, kWlan5>},
    {"Get5GWEPSecurityKeys", false, Needs::nothing, for_band<get_wep_security_keys, kWlan5>},
    {"Get5GGuestAccessEnabled", false, Needs::nothing, for_band<get_guest_enabled, kWlan5>},
    {"Get5GGuestAccessNetworkInfo", false, Needs::nothing, for_band<get_guest_network_info, kWlan5>},
    {"Get5GChannelStatus", false, Needs::nothing, for_band<get_channel_status, kWlan5>},
    {"Get5GDashboardInfo", false, Needs::nothing, for_band<get_dashboard_info, kWlan5>},
    {"Get5GGuestDashboardInfo", false, Needs::nothing, for_band<get_guest_dashboard_info, kWlan5>},
    {"GetDashboardInfo", false, Needs::nothing, for_band<get_dashboard_info, kWlan24>},
    {"GetGuestDashboardInfo", false, Needs::nothing, for_band<get_guest_dashboard_info, kWlan24>},
    {"GetChannelStatus", false, Needs::nothing, for_band<get_channel_status, kWlan24>},
    {"GetInfo", false, Needs::nothing, for_band<get_wlan_info, kWlan24>},
    {"GetSSIDBroadcast", false, Needs::nothing, get_ssid_broadcast},
    {"GetWEPSecurityKeys", false, Needs::nothing, for_band<get_wep_security_keys, kWlan24>},
    {"GetWPASecurityKeys", false, Needs::nothing, for_band<get_wpa_security_keys, kWlan24>},
    {"GetSSID", false, Needs::nothing, for_band<get_ssid, kWlan24>},
    {"GetChannelInfo", false, Needs::nothing, for_band<get_channel_info, kWlan24>},
    {"GetRegion", false, Needs::nothing, get_region},
    {"GetWirelessMode", false, Needs::nothing, for_band<get_wireless_mode, kWlan24>},
    {"GetWPSMode", false, Needs::nothing, get_wps_mode},
    {"GetWPSPINInfo", false, Needs::nothing, get_wps_pin_info},
    {"GetWPSStatus", false, Needs::nothing, get_wps_status},
    {"GetGuestAccessEnabled", false, Needs::nothing, for_band<get_guest_enabled, kWlan24>},
    {"GetGuestAccessNetworkInfo", false, Needs::nothing, for_band<get_guest_network_info, kWlan24>},
    {"GetAvailableChannel", false, Needs::nothing, get_available_channel},
    {"GetSupportMode", false, Needs::nothing, get_support_mode},
    {"IsSmartConnectSupported", false, Needs::nothing, is_smart_connect_supported},
    {"IsSmartConnectEnabled", false, Needs::nothing, is_smart_connect_enabled},
}};

}  // namespace

// find_action walks this span from the top and returns the first row whose name matches exactly,
// so lookups are case-sensitive and an unknown name yields nullptr. The 68 names here are
// distinct, so row order affects only search time. GetInfo here is for_band<get_wlan_info,
// kWlan24> and Get5GInfo is its kWlan5 form. The GetInfo rows of other services stay separate
// because each service is searched through its own span.
std::span<const SoapAction> wlan_configuration_actions() { return kActions; }

}  // namespace orvik::soap
