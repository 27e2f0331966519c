// What a WAN detection found: the flags the probes (or the external
// detector) report and the type codes stored in /tmp/det_wan_type, which the
// pages, the background runner and the app poll.
#pragma once

#include <string_view>

namespace orvik::detect {

inline constexpr std::string_view kWanInterface = "brwan";
inline constexpr std::string_view kDetectionResultFile = "/tmp/det_wan_type";

// Detection flags: one bit per probe answer.
inline constexpr int kFlagPppoe = 1;          // a PPPoE concentrator completed discovery
inline constexpr int kFlagDhcpRouter = 2;     // DHCP offered to the router MAC
inline constexpr int kFlagPptp = 4;           // a PPTP server answered at 10.0.0.138
inline constexpr int kFlagDhcpRouterIsp = 8;  // ... and named the special ISP domain
inline constexpr int kFlagDhcpPc = 16;        // DHCP offered to the PC MAC only
inline constexpr int kFlagDhcpPcIsp = 32;     // ... and named the special ISP domain
inline constexpr int kFlagsMax = 127;         // anything above is nonsense: "Static"

// Type codes.
inline constexpr int kCodeRunning = 9999;
inline constexpr int kCodeInterfaceDown = 10000;
inline constexpr int kCodeDhcp = 10001;
inline constexpr int kCodePppoe = 10002;
inline constexpr int kCodeStatic = 10003;
inline constexpr int kCodeBigpond = 10006;
inline constexpr int kCodePptp = 10007;
inline constexpr int kCodeNoLink = 10008;
inline constexpr int kCodeDhcpOnlyNone = 10;
inline constexpr int kCodeDhcpOnlyConnected = 11;

// The name the app is given for a type code: "DHCP", "PPPoE", "BigPond",
// "PPTP", otherwise "Static".
constexpr std::string_view detection_type_name(int code) {
  switch (code) {
    case kCodeDhcp: return "DHCP";
    case kCodePppoe: return "PPPoE";
    case kCodeBigpond: return "BigPond";
    case kCodePptp: return "PPTP";
    default: return "Static";
  }
}

}  // namespace orvik::detect
