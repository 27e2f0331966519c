// The PPTP probe: modems that speak PPTP answer at 10.0.0.138. The probe
// gives the WAN port an address in that network, opens the control
// connection and sends a Start-Control-Connection-Request.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvik::detect {

inline constexpr std::size_t kPptpRequestSize = 156;
inline constexpr std::size_t kPptpReadMax = 512;
inline constexpr int kPptpAttempts = 3;
inline constexpr int kPptpTimeoutSeconds = 3;

using PptpRequest = std::array<std::uint8_t, kPptpRequestSize>;

PptpRequest build_pptp_start_request();

// True for a Start-Control-Connection-Reply: at least a whole message, the
// magic cookie, a control message.
bool pptp_reply_counts(std::span<const std::uint8_t> reply);

// True when a PPTP server answered.
bool probe_pptp();

}  // namespace orvik::detect
