// Writing text to the response stream.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::core {

// Writes the text as it is; an empty text writes nothing (and never hands
// fwrite a null pointer).
inline void write_text(std::FILE* out, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace orvik::core
