// The Time service: the router's time settings.
#include <array>

#include "soap/soap_lan_config.h"
#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

constexpr std::array<SoapAction, 1> kActions{{
    {"GetInfo", false, Needs::nothing, get_time_info},
}};

}  // namespace

std::span<const SoapAction> time_actions() { return kActions; }

}  // namespace orvik::soap
