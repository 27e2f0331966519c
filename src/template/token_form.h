// The shape of a form token: 8 to 16 decimal digits. Tokens double as the
// names of progress marker files directly under /tmp, so only a text of this
// shape may ever be turned into such a path or treated as a stored token.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvik::template_ {

inline constexpr std::size_t kTokenDigitsMin = 8;
inline constexpr std::size_t kTokenDigitsMax = 16;

// True when `text` is 8 to 16 characters, all decimal digits.
constexpr bool is_token_form(std::string_view text) {
  if (text.size() < kTokenDigitsMin || text.size() > kTokenDigitsMax) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace orvik::template_
