// The DeviceInfo service: what the router is and who is attached to it.
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(DeviceInfo service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 7> kActions{{
    {"GetInfo", false, Needs::nothing, nullptr},
    {"GetInfo_DeviceInfo", false, Needs::nothing, nullptr},
    {"GetSysUpTime", false, Needs::nothing, nullptr},
    {"GetAttachDevice", false, Needs::nothing, nullptr},
    {"GetSystemLogs", false, Needs::nothing, nullptr},
    {"GetSystemInfo", false, Needs::nothing, nullptr},
    {"GetVpnClientInfo", false, Needs::nothing, nullptr},
}};

}  // namespace

std::span<const SoapAction> device_info_actions() { return kActions; }

}  // namespace orvik::soap
