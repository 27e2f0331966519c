// The LANConfigSecurity service: the LAN address, DHCP server and administrator
// password.
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(LANConfigSecurity service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 6> kActions{{
    {"SetConfigLANSubnet", false, Needs::transaction, nullptr},
    {"SetConfigLANIP", false, Needs::transaction, nullptr},
    {"SetConfigDHCPEnabled", false, Needs::transaction, nullptr},
    {"SetConfigLAN", false, Needs::transaction, nullptr},
    {"SetConfigPassword", false, Needs::transaction, nullptr},
    {"GetInfo", false, Needs::nothing, nullptr},
}};

}  // namespace

std::span<const SoapAction> lan_config_security_actions() { return kActions; }

}  // namespace orvik::soap
