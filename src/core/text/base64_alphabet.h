// The Base64 alphabet as a lookup table, for the decoders that read Base64
// from requests (Basic credentials, the app's uploads).
#pragma once

#include <array>
#include <string_view>

namespace orvik::core {

// The value of a character that is not in the alphabet.
inline constexpr int kNotBase64 = -1;

namespace detail {
constexpr std::array<int, 256> make_base64_values() {
  std::array<int, 256> values{};
  for (int& v : values) v = kNotBase64;
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  return values;
}
inline constexpr std::array<int, 256> kBase64Values = make_base64_values();
}  // namespace detail

// The 6-bit value of a Base64 character ('=' included among the others:
// kNotBase64), or kNotBase64.
constexpr int base64_value(char c) { return detail::kBase64Values[static_cast<unsigned char>(c)]; }

}  // namespace orvik::core
