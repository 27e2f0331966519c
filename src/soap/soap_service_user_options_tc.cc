// The UserOptionsTC service: the terms-and-conditions answer (the same handler as
// DeviceConfig's action of that name).
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(UserOptionsTC service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 1> kActions{{
    {"SetUserOptionsTC", false, Needs::transaction, nullptr},
}};

}  // namespace

std::span<const SoapAction> user_options_tc_actions() { return kActions; }

}  // namespace orvik::soap
