/*
 * Length and byte-class checks for SSIDs, WPA passphrases and RADIUS secrets, using the limits in
 * wireless_text.h.
 */
#include "core/text/wireless_text.h"

#include "core/text/control_text.h"
#include "core/text/hex_digit.h"

namespace orvik::core {
namespace {

// Bytes are compared as unsigned, so UTF-8 bytes above 126 are rejected.
bool all_printable(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126) return false;
  }
  return true;
}

bool all_hex(std::string_view text) {
  for (char c : text) {
    // A negative hex_digit_value marks a non-hex byte.
    if (hex_digit_value(c) < 0) return false;
  }
  return true;
}

}  // namespace

bool is_ssid_value(std::string_view text) {
  return !text.empty() && text.size() <= kSsidMax && !has_control_character(text);
}

bool is_wpa_passphrase(std::string_view text) {
  // A 64-character text must be all hex. It is never taken as a printable passphrase, because the
  // printable range ends at 63.
  if (text.size() == kHexKeyLength) return all_hex(text);
  return text.size() >= kPassphraseMin && text.size() <= kPassphraseMax &&
         all_printable(text);
}

bool is_radius_secret(std::string_view text) {
  return !text.empty() && text.size() <= kRadiusSecretMax && all_printable(text);
}

}  // namespace orvik::core
