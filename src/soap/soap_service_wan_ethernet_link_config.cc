// The WANEthernetLinkConfig service: the WAN link and Internet state, DHCP release
// and renew.
#include <array>

#include "soap/soap_services.h"
#include "soap/soap_wan_services.h"

namespace orvik::soap {
namespace {

constexpr std::array<SoapAction, 5> kActions{{
    {"GetEthernetLinkStatus", false, Needs::nothing, get_ethernet_link_status},
    {"GetInternetStatus", false, Needs::nothing, get_internet_status},
    {"SetWANRelease", false, Needs::transaction, set_wan_release},
    {"SetWANRenew", false, Needs::transaction, set_wan_renew},
    {"GetDashboardInternetStatus", false, Needs::nothing, get_dashboard_internet_status},
}};

}  // namespace

std::span<const SoapAction> wan_ethernet_link_config_actions() { return kActions; }

}  // namespace orvik::soap
