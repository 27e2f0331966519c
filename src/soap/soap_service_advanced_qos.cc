// The AdvancedQoS service: the speed test.
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(AdvancedQoS service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 4> kActions{{
    {"SetOOKLASpeedTestStart", false, Needs::transaction, nullptr},
    {"GetOOKLASpeedTestResult", false, Needs::nothing, nullptr},
    {"SetOOKLASpeedTestStart2", false, Needs::transaction, nullptr},
    {"GetOOKLASpeedTestResult2", false, Needs::nothing, nullptr},
}};

}  // namespace

std::span<const SoapAction> advanced_qos_actions() { return kActions; }

}  // namespace orvik::soap
