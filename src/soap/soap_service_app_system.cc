// The AppSystem service: installing and removing apps.
#include <array>

#include "soap/soap_services.h"

namespace orvik::soap {
namespace {

// TODO(AppSystem service): the handlers; until then every row answers 404.
constexpr std::array<SoapAction, 4> kActions{{
    {"InstallApp", false, Needs::nothing, nullptr},
    {"GetAppInstallProgress", false, Needs::nothing, nullptr},
    {"UninstallApp", false, Needs::nothing, nullptr},
    {"GetAppOnDevice", false, Needs::nothing, nullptr},
}};

}  // namespace

std::span<const SoapAction> app_system_actions() { return kActions; }

}  // namespace orvik::soap
