// The WANIPConnection service: the Internet connection type, WAN address and MAC,
// MTU, port mappings and remote management.
#include <array>

#include "soap/soap_services.h"
#include "soap/soap_wan_detection.h"
#include "soap/soap_wan_services.h"

namespace orvik::soap {
namespace {

// GetInfo_WANIPConnection is an alias of GetInfo and answers under that name.
constexpr std::array<SoapAction, 14> kActions{{
    {"SetConnectionType", false, Needs::transaction, set_connection_type},
    {"SetIPInterfaceInfo", false, Needs::transaction, set_ip_interface_info},
    {"SetMACAddress", false, Needs::transaction, set_mac_address},
    {"SetSmartWizardDetection", false, Needs::transaction, set_smart_wizard_detection},
    {"SetMaxMTUSize", false, Needs::transaction, set_max_mtu_size},
    {"GetConnectionTypeInfo", false, Needs::nothing, get_connection_type_info},
    {"GetInfo", false, Needs::nothing, get_wan_info},
    {"GetInfo_WANIPConnection", false, Needs::nothing, get_wan_info},
    {"GetPortMappingInfo", false, Needs::nothing, get_port_mapping_info},
    {"GetInternetPortInfo", false, Needs::nothing, get_internet_port_info},
    {"AddPortMapping", false, Needs::transaction, add_port_mapping},
    {"DeletePortMapping", false, Needs::transaction, delete_port_mapping},
    {"GetRemoteManagementEnableStatus", false, Needs::nothing, get_remote_management_enable_status},
    {"SetRemoteManagementEnable", false, Needs::transaction, set_remote_management_enable},
}};

}  // namespace

std::span<const SoapAction> wan_ip_connection_actions() { return kActions; }

}  // namespace orvik::soap
