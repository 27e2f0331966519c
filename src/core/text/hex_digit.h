// The value of one hexadecimal digit, for the decoders of URL escapes, MAC
// addresses and the like.
#pragma once

namespace orvik::core {

// 0-15, or -1 when the character is no hexadecimal digit.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace orvik::core
