// Console messages that echo a rejected value.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace orvik::core {

// Writes the message followed by the value. Control characters of the value
// are shown as '?' so that a posted value can never forge a console line.
inline void console_with_value(std::string_view message, std::string_view value) {
  std::string line(message);
  for (char c : value) {
    auto u = static_cast<unsigned char>(c);
    line += (u < 32 || u == 127) ? '?' : c;
  }
  platform::console(line);
}

}  // namespace orvik::core
