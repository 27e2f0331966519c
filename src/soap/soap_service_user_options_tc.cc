// The UserOptionsTC service: the terms-and-conditions answer (the same handler as
// DeviceConfig's action of that name).
#include <array>

#include "soap/soap_device_config.h"
#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// The handler checks the transaction itself (its refusal names the action
// as DeviceConfig knows it).
constexpr std::array<SoapAction, 1> kActions{{
    {"SetUserOptionsTC", false, Needs::transaction_in_handler, set_user_options_tc},
}};

}  // namespace

std::span<const SoapAction> user_options_tc_actions() { return kActions; }

}  // namespace orvik::soap
