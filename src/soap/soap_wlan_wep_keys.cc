/*
 * Turns a passphrase into WEP key texts. For the 64-bit keys, the passphrase bytes are folded into
 * a seed, and a 32-bit multiply-and-add generator is stepped once per key byte. For the 128-bit
 * key, nettle's MD5 digests the passphrase repeated to a fixed length, and the digest is cut
 * short. Both paths write each byte through append_hex.
 */
#include "soap/soap_wlan_wep_keys.h"

#include <nettle/md5.h>

#include <cstdint>

namespace orvik::soap {
namespace {

constexpr std::size_t kKeyBytes64 = 5;
constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 2531011;
constexpr std::size_t kRepeatedLength = 64;
constexpr std::size_t kKeyDigits128 = 26;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

void append_hex(std::string& out, std::uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0f];
}

}  // namespace

std::array<std::string, 4> wep64_keys_from_passphrase(std::string_view passphrase) {
  std::array<std::uint8_t, 4> fold{};
  // Byte i lands in fold[i % 4], so in "abcde" both 'a' and 'e' are XORed into fold[0]; an empty
  // passphrase leaves the seed 0, which still yields four keys.
  for (std::size_t i = 0; i < passphrase.size(); ++i) fold[i % 4] ^= static_cast<std::uint8_t>(passphrase[i]);
  // The fold is read little-endian: fold[0] becomes the seed's low byte.
  std::uint32_t x = fold[0] | (std::uint32_t{fold[1]} << 8) | (std::uint32_t{fold[2]} << 16) |
                    (std::uint32_t{fold[3]} << 24);
  std::array<std::string, 4> keys;
  // One generator state runs through all four keys, so each key continues from where the previous
  // one stopped, twenty steps in all.
  for (std::string& key : keys) {
    for (std::size_t b = 0; b < kKeyBytes64; ++b) {
      x = x * kMultiplier + kIncrement;  // unsigned: wraps modulo 2^32
      append_hex(key, static_cast<std::uint8_t>(x >> 16));
    }
  }
  return keys;
}

std::string wep128_key_from_passphrase(std::string_view passphrase) {
  if (passphrase.empty()) return "";
  std::string repeated;
  repeated.reserve(kRepeatedLength);
  // Whole copies are appended and the last is cut to what remains: a 7-byte passphrase gives nine
  // copies plus its first byte, while one of 64 bytes or more gives just its first 64 bytes.
  while (repeated.size() < kRepeatedLength)
    repeated.append(passphrase.substr(0, kRepeatedLength - repeated.size()));
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, repeated.size(), reinterpret_cast<const std::uint8_t*>(repeated.data()));
  std::array<std::uint8_t, MD5_DIGEST_SIZE> digest{};
  md5_digest(&ctx, digest.size(), digest.data());
  std::string key;
  for (std::uint8_t byte : digest) append_hex(key, byte);
  // The digest's 32 hex digits are cut to 26, which is 13 key bytes.
  key.resize(kKeyDigits128);
  return key;
}

}  // namespace orvik::soap
