// The WANIPConnection service: the Internet connection type, WAN address and MAC,
// MTU, port mappings and remote management.
#include <array>

#include "soap/soap_services.h"
#include "soap/soap_wan_detection.h"

namespace orvik::soap {
namespace {

// TODO(WANIPConnection service): the other handlers; a row without one
// answers 404.
constexpr std::array<SoapAction, 14> kActions{{
    {"SetConnectionType", false, Needs::transaction, nullptr},
    {"SetIPInterfaceInfo", false, Needs::transaction, nullptr},
    {"SetMACAddress", false, Needs::transaction, nullptr},
    {"SetSmartWizardDetection", false, Needs::transaction, set_smart_wizard_detection},
    {"SetMaxMTUSize", false, Needs::transaction, nullptr},
    {"GetConnectionTypeInfo", false, Needs::nothing, nullptr},
    {"GetInfo", false, Needs::nothing, nullptr},
    {"GetInfo_WANIPConnection", false, Needs::nothing, nullptr},
    {"GetPortMappingInfo", false, Needs::nothing, nullptr},
    {"GetInternetPortInfo", false, Needs::nothing, nullptr},
    {"AddPortMapping", false, Needs::transaction, nullptr},
    {"DeletePortMapping", false, Needs::transaction, nullptr},
    {"GetRemoteManagementEnableStatus", false, Needs::nothing, nullptr},
    {"SetRemoteManagementEnable", false, Needs::transaction, nullptr},
}};

}  // namespace

std::span<const SoapAction> wan_ip_connection_actions() { return kActions; }

}  // namespace orvik::soap
