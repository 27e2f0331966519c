// How the router names itself in its probes: the model name (DHCP host name,
// PPTP host name, the DHCP client run after a successful detection), the
// DHCP vendor class and the PPTP vendor string.
#pragma once

#include <string_view>

#include "maint/firmware_image.h"

namespace orvik::detect {

inline constexpr std::string_view kProbeModelName = maint::kModelName;
inline constexpr std::string_view kProbeVendorClass = "udhcp 0.9.8";
inline constexpr std::string_view kProbePptpVendor = "TARVONE";

// An offer whose domain name contains this belongs to the ISP whose
// connection type the router reports apart.
inline constexpr std::string_view kSpecialIspDomain = "bigpond";

}  // namespace orvik::detect
