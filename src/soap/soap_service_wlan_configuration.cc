// The WLANConfiguration service: both radios, their security, WPS, guest networks
// and schedules.
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(WLANConfiguration service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 68> kActions{{
    {"SetEnable", false, Needs::transaction, nullptr},
    {"SetConfigPassword", false, Needs::transaction, nullptr},
    {"SetChannel", false, Needs::transaction, nullptr},
    {"SetSSIDBroadcast", false, Needs::transaction, nullptr},
    {"SetSSID", false, Needs::transaction, nullptr},
    {"SetWLANNoSecurity", false, Needs::transaction, nullptr},
    {"SetWLANWEPByKeys", false, Needs::transaction, nullptr},
    {"SetWLANWEPByPassphrase", false, Needs::transaction, nullptr},
    {"SetWLANWPAPSKByPassphrase", false, Needs::transaction, nullptr},
    {"SetWPSMode", false, Needs::transaction, nullptr},
    {"PressWPSPBC", false, Needs::nothing, nullptr},
    {"SetGuestAccessNetwork", false, Needs::transaction, nullptr},
    {"SetGuestAccessEnabled2", false, Needs::transaction, nullptr},
    {"SetGuestAccessEnabled", false, Needs::transaction, nullptr},
    {"Is5GSupported", false, Needs::nothing, nullptr},
    {"Is60GSupported", false, Needs::nothing, nullptr},
    {"SetWMMEnable", false, Needs::transaction, nullptr},
    {"SetAdvancedWirelessSettings", false, Needs::nothing, nullptr},
    {"SetTurnWirelessOffBySchedule", false, Needs::transaction, nullptr},
    {"DeleteTurnWirelessOffPeriodAll", false, Needs::transaction, nullptr},
    {"SetTurnWirelessOffPeriod", false, Needs::transaction, nullptr},
    {"DeleteTurnWirelessOffPeriodByIndex", false, Needs::transaction, nullptr},
    {"Set5GEnable", false, Needs::transaction, nullptr},
    {"Set5GChannel", false, Needs::transaction, nullptr},
    {"Set5GSSID", false, Needs::transaction, nullptr},
    {"Set5GWLANNoSecurity", false, Needs::transaction, nullptr},
    {"Set5GWLANWEPByKeys", false, Needs::transaction, nullptr},
    {"Set5GWLANWEPByPassphrase", false, Needs::transaction, nullptr},
    {"Set5GWLANWPAPSKByPassphrase", false, Needs::transaction, nullptr},
    {"Set5GGuestAccessEnabled2", false, Needs::transaction, nullptr},
    {"Set5GGuestAccessEnabled", false, Needs::transaction, nullptr},
    {"Set5GGuestAccessNetwork", false, Needs::transaction, nullptr},
    {"Set5GWMMEnable", false, Needs::transaction, nullptr},
    {"Set5GTurnWirelessOffBySchedule", false, Needs::transaction, nullptr},
    {"Delete5GTurnWirelessOffPeriodAll", false, Needs::transaction, nullptr},
    {"Set5GTurnWirelessOffPeriod", false, Needs::transaction, nullptr},
    {"Delete5GTurnWirelessOffPeriodByIndex", false, Needs::transaction, nullptr},
    {"Get5GInfo", false, Needs::nothing, nullptr},
    {"Get5GSSID", false, Needs::nothing, nullptr},
    {"Get5GChannelInfo", false, Needs::nothing, nullptr},
    {"Get5GWirelessMode", false, Needs::nothing, nullptr},
    {"Get5GWPASecurityKeys", false, Needs::nothing, nullptr},
    {"Get5GWEPSecurityKeys", false, Needs::nothing, nullptr},
    {"Get5GGuestAccessEnabled", false, Needs::nothing, nullptr},
    {"Get5GGuestAccessNetworkInfo", false, Needs::nothing, nullptr},
    {"Get5GChannelStatus", false, Needs::nothing, nullptr},
    {"Get5GDashboardInfo", false, Needs::nothing, nullptr},
    {"Get5GGuestDashboardInfo", false, Needs::nothing, nullptr},
    {"GetDashboardInfo", false, Needs::nothing, nullptr},
    {"GetGuestDashboardInfo", false, Needs::nothing, nullptr},
    {"GetChannelStatus", false, Needs::nothing, nullptr},
    {"GetInfo", false, Needs::nothing, nullptr},
    {"GetSSIDBroadcast", false, Needs::nothing, nullptr},
    {"GetWEPSecurityKeys", false, Needs::nothing, nullptr},
    {"GetWPASecurityKeys", false, Needs::nothing, nullptr},
    {"GetSSID", false, Needs::nothing, nullptr},
    {"GetChannelInfo", false, Needs::nothing, nullptr},
    {"GetRegion", false, Needs::nothing, nullptr},
    {"GetWirelessMode", false, Needs::nothing, nullptr},
    {"GetWPSMode", false, Needs::nothing, nullptr},
    {"GetWPSPINInfo", false, Needs::nothing, nullptr},
    {"GetWPSStatus", false, Needs::nothing, nullptr},
    {"GetGuestAccessEnabled", false, Needs::nothing, nullptr},
    {"GetGuestAccessNetworkInfo", false, Needs::nothing, nullptr},
    {"GetAvailableChannel", false, Needs::nothing, nullptr},
    {"GetSupportMode", false, Needs::nothing, nullptr},
    {"IsSmartConnectSupported", false, Needs::nothing, nullptr},
    {"IsSmartConnectEnabled", false, Needs::nothing, nullptr},
}};

}  // namespace

std::span<const SoapAction> wlan_configuration_actions() { return kActions; }

}  // namespace orvik::soap
