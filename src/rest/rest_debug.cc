/*
 * Formats and prints a console line only while the given setting is "1"; vsnprintf cuts lines
 * beyond 4095 characters.
 */
#include "rest/rest_debug.h"

#include <cstdarg>
#include <cstdio>

#include "core/config.h"
#include "platform/console.h"

namespace orvik::rest {

void debug_log(std::string_view key, const char* format, ...) {
  if (!core::config_match(key, "1")) return;
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  platform::console(line);
}

}  // namespace orvik::rest
