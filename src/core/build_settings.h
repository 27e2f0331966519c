// Values that depend on the installation rather than on the user: the host
// names the device answers to on the LAN and the issuer named in login
// tokens. Chosen at build time.
#pragma once

#include <array>
#include <string_view>

// A device that ships its own detector names it at build time, for example
// -DORVIK_WAN_DETECTOR=\"/usr/sbin/detwan\".
#ifndef ORVIK_WAN_DETECTOR
#define ORVIK_WAN_DETECTOR ""
#endif

namespace orvik::core::build {

// One management name under two top-level domains.
inline constexpr std::array<std::string_view, 2> kManagementDomains{"orviklogin.net",
                                                                    "orviklogin.com"};
// The extender's name, likewise.
inline constexpr std::array<std::string_view, 2> kExtenderDomains{"orvikext.net", "orvikext.com"};

// Host prefixes that mark a request as local: the management stem with a dot,
// the stem after "www", the stem after the storage-share label, and the
// extender stem with a dot.
inline constexpr std::array<std::string_view, 4> kLocalHostPrefixes{
    "orviklogin.", "www.orviklogin", "orvikshare.orviklogin", "orvikext."};

// The management address used in links back to the router.
inline constexpr std::string_view kManagementHost = "www.orviklogin.net";

// The "iss" claim of every login token (web cookie and app session).
inline constexpr std::string_view kTokenIssuer = "orvik-router";

// The external WAN detector (it exits with the detection flags); empty: the
// program's own probes detect the connection type.
inline constexpr std::string_view kExternalWanDetector = ORVIK_WAN_DETECTOR;

}  // namespace orvik::core::build
