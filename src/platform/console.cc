/*
 * Writes single-line console messages and informational log messages. Console messages, and log
 * messages in the sandbox, go through append_line, which opens, writes one line and closes the
 * file on each call. On the device, log messages go to syslog.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "platform/paths.h"

namespace orvik::platform {
namespace {

// Longest formatted message. The buffer is one byte longer, for vsnprintf's terminating NUL.
constexpr std::size_t kConsoleLineMax = 4095;

void append_line(std::string_view device_path, std::string_view text) {
  std::string path = host_path(device_path);
  if (path.empty()) return;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line(text);
  line += '\n';
  // One write per line so lines of concurrent processes never interleave.
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

}  // namespace

void console(std::string_view line) { append_line("/dev/console", line); }

void console_printf(const char* format, ...) {
  char buf[kConsoleLineMax + 1];
  va_list ap;
  va_start(ap, format);
  // vsnprintf cuts longer output and the view ends at the NUL, so a 5000-byte message keeps its
  // first 4095 bytes. A negative result is an encoding error, and nothing is written.
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) return;
  std::string_view text(buf);
  // Messages quoted with a trailing line feed get exactly one from the writer.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  console(text);
}

void log_info(std::string_view message) {
  if (sandboxed()) {
    // The sandbox log line starts with now() in seconds and a space.
    append_line("/var/log/messages", std::to_string(static_cast<long long>(now())) + " " +
                                         std::string(message));
    return;
  }
  // Passed through %s, so percent signs in the message are printed as they are rather than taken
  // as conversions.
  std::string text(message);
  ::syslog(LOG_INFO, "%s", text.c_str());
}

}  // namespace orvik::platform
