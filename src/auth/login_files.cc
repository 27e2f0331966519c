/*
 * Reads and writes the small text files that hold the login state: decimal second counts, emptied
 * files, whole-file replacement, and the role a client's interface logs under.
 */
#include "auth/login_files.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "core/text/status_files.h"
#include "platform/paths.h"

namespace orvik::auth {

long read_seconds(std::string_view path) {
  std::string text = core::read_first_line(path);
  long value = 0;
  // from_chars takes only leading digits and an optional minus sign, with no blank before them:
  // "42abc" gives 42, while " 42" or an out-of-range number gives 0.
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return err == std::errc() ? value : 0;
}

void write_seconds(std::string_view path, long seconds) {
  core::write_text_file(std::to_string(seconds), path);
}

void clear_text_file(std::string_view path) { core::write_text_file("", path); }

bool replace_text_file(std::string_view path, std::string_view text) {
  const std::string temp = std::string(path) + "." + std::to_string(::getpid());
  const std::string host_temp = platform::host_path(temp);
  const std::string host_final = platform::host_path(path);
  if (host_temp.empty() || host_final.empty()) return false;
  if (core::write_text_file(text, temp) && std::rename(host_temp.c_str(), host_final.c_str()) == 0)
    return true;
  ::unlink(host_temp.c_str());
  return false;
}

std::string_view login_role(std::string_view device) {
  return device == kLanInterface ? "admin" : "remote";
}

}  // namespace orvik::auth
