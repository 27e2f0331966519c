// Tracing lines of the JSON interface on the console, only while the
// setting `apidebug` is "1".
#pragma once

#include <string_view>

namespace orvik::rest {

inline constexpr std::string_view kDebugKey = "apidebug";

// Writes the formatted line to the console while the setting `key` is "1".
void debug_log(std::string_view key, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace orvik::rest
