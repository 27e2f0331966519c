/*
 * Shifts a recovered credential character by character with a key, Base64-encodes the result, and
 * draws the random digit keys used for it.
 */
#include "auth/recovered_encoding.h"

#include <array>
#include <cstdint>

#include "auth/tokens.h"
#include "platform/random.h"

namespace orvik::auth {
namespace {

constexpr std::size_t kKeyDigitsMin = 8;
constexpr std::size_t kKeyDigitsMax = 16;

}  // namespace

std::string encode_recovered_text(std::string_view text, std::string_view key) {
  text = text.substr(0, kRecoveredTextMax);
  key = key.substr(0, kRecoveryKeyMax);
  std::string shifted(text);
  for (std::size_t i = 0; i < shifted.size() && i < key.size(); ++i) {
    unsigned k = static_cast<unsigned char>(key[i]);
    unsigned c = static_cast<unsigned char>(shifted[i]);
    // The result always lands in 33 to 126: 'z' (122) with key digit '9' (57) gives 179 mod 94 +
    // 33 = 118, 'v'.
    shifted[i] = static_cast<char>((k + c) % 94 + 33);
  }
  return base64_text(shifted);
}

std::string make_recovery_key() {
  // One word for the length, one per digit.
  std::array<std::uint32_t, 1 + kKeyDigitsMax> draws{};
  if (!platform::fill_random(draws.data(), sizeof draws)) return {};
  // draws[0] mod 9 is 0 to 8, so the key has 8 to 16 digits; only the first length digit words are
  // used.
  std::size_t length = kKeyDigitsMin + draws[0] % (kKeyDigitsMax - kKeyDigitsMin + 1);
  std::string key;
  for (std::size_t i = 0; i < length; ++i) key += static_cast<char>('0' + draws[1 + i] % 10);
  return key;
}

}  // namespace orvik::auth
