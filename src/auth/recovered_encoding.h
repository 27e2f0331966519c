// How the result page of a recovery carries the administrator's name and
// password: each character within the key's length is shifted by the digit
// of the key at its place into the printable range, and the text is then
// Base64-encoded. The key, a fresh number of 8 to 16 digits, travels on the
// same page; the page script (www/password_recover.js) reverses the shift.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvik::auth {

// Longest credential and key the encoding looks at.
inline constexpr std::size_t kRecoveredTextMax = 64;
inline constexpr std::size_t kRecoveryKeyMax = 17;

// Character c at place i (i below the key's length) becomes
// (k + c) mod 94 + 33, k being the code of the key's i-th digit; later
// characters stay. Then standard Base64 with '=' padding.
std::string encode_recovered_text(std::string_view text, std::string_view key);

// 8 + (n mod 9) decimal digits from the kernel's random source; "" when it
// cannot give any.
std::string make_recovery_key();

}  // namespace orvik::auth
