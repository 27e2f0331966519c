// The LANConfigSecurity service: the LAN address, DHCP server and administrator
// password.
#include <array>

#include "soap/soap_lan_config.h"
#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// SetConfigPassword here maps to set_lan_config_password, not to the handler WLANConfiguration's
// row of the same name uses. Every setter needs a transaction; GetInfo needs nothing.
constexpr std::array<SoapAction, 6> kActions{{
    {"SetConfigLANSubnet", false, Needs::transaction, set_config_lan_subnet},
    {"SetConfigLANIP", false, Needs::transaction, set_config_lan_ip},
    {"SetConfigDHCPEnabled", false, Needs::transaction, set_config_dhcp_enabled},
    {"SetConfigLAN", false, Needs::transaction, set_config_lan},
    {"SetConfigPassword", false, Needs::transaction, set_lan_config_password},
    {"GetInfo", false, Needs::nothing, get_lan_info},
}};

}  // namespace

// The span views a namespace-level table, so it stays valid after the call returns.
std::span<const SoapAction> lan_config_security_actions() { return kActions; }

}  // namespace orvik::soap
