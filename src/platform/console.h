// The console device ("/dev/console"; <root>/dev/console in the sandbox) and
// the system log. Console messages are single lines; the writer adds '\n'.
#pragma once

#include <string_view>

namespace orvik::platform {

void console(std::string_view line);
// printf-style console message; the text is cut at 4095 bytes.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Informational syslog message (the sandbox appends to <root>/var/log/messages).
void log_info(std::string_view message);

}  // namespace orvik::platform
