// Checks of wireless texts shared by the wireless pages and the app's
// wireless actions, so a value one accepts the other accepts too.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvik::core {

// Longest SSID the radios take (bytes).
inline constexpr std::size_t kSsidMax = 32;
// Printable WPA passphrase lengths, and the length of a raw hexadecimal key.
inline constexpr std::size_t kPassphraseMin = 8;
inline constexpr std::size_t kPassphraseMax = 63;
inline constexpr std::size_t kHexKeyLength = 64;
// Longest RADIUS secret the radio daemon takes.
inline constexpr std::size_t kRadiusSecretMax = 128;

// 1 to 32 bytes without control characters (other bytes, UTF-8 included,
// are allowed: an SSID is a byte string).
bool is_ssid_value(std::string_view text);

// 8 to 63 characters 32-126, or exactly 64 hexadecimal digits.
bool is_wpa_passphrase(std::string_view text);

// A RADIUS secret: 1 to 128 characters 32-126.
bool is_radius_secret(std::string_view text);

}  // namespace orvik::core
