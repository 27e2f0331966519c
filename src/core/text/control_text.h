// Control characters in a text: what no stored name, password or path may
// hold (a line end would split a record or a header, the others a display).
#pragma once

#include <string_view>

namespace orvik::core {

// True when the text holds a byte below 32 or DEL (127).
constexpr bool has_control_character(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return true;
  }
  return false;
}

}  // namespace orvik::core
