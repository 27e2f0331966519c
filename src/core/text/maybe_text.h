// A text that may be missing, as the validators take it: a form field or
// SOAP element that was not sent is missing, which is not the same as empty.
#pragma once

#include <optional>
#include <string_view>

namespace orvik::core {

using MaybeText = std::optional<std::string_view>;

// A C text that may be null.
constexpr MaybeText maybe_text(const char* text) {
  return text ? MaybeText(text) : std::nullopt;
}

}  // namespace orvik::core
