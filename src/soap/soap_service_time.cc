// The Time service: the router's time settings.
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(Time service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 1> kActions{{
    {"GetInfo", false, Needs::nothing, nullptr},
}};

}  // namespace

std::span<const SoapAction> time_actions() { return kActions; }

}  // namespace orvik::soap
