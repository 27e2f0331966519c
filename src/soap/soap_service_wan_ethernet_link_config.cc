// The WANEthernetLinkConfig service: the WAN link and Internet state, DHCP release
// and renew.
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(WANEthernetLinkConfig service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 5> kActions{{
    {"GetEthernetLinkStatus", false, Needs::nothing, nullptr},
    {"GetInternetStatus", false, Needs::nothing, nullptr},
    {"SetWANRelease", false, Needs::transaction, nullptr},
    {"SetWANRenew", false, Needs::transaction, nullptr},
    {"GetDashboardInternetStatus", false, Needs::nothing, nullptr},
}};

}  // namespace

std::span<const SoapAction> wan_ethernet_link_config_actions() { return kActions; }

}  // namespace orvik::soap
