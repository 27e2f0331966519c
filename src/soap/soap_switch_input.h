// The app's on/off inputs: valid when the text starts with '0' or '1'. Only
// that character is ever stored, whatever follows it.
#pragma once

#include <optional>
#include <string_view>

namespace orvik::soap {

inline std::optional<char> switch_input(std::optional<std::string_view> text) {
  if (!text || text->empty() || ((*text)[0] != '0' && (*text)[0] != '1')) return std::nullopt;
  return (*text)[0];
}

}  // namespace orvik::soap
