/*
 * Reads and writes the small status files: the first byte or trimmed first line of a file, a
 * whole-file replacement through a temporary name and a rename, and the lenient integer parse used
 * on their contents.
 */
#include "template/state/state_files.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "core/text/status_files.h"
#include "platform/paths.h"

namespace orvik::template_ {

char read_first_char(std::string_view device_path) {
  std::string text = core::read_file_head(device_path, 1).value_or("");
  return text.empty() ? 0 : text.front();
}

std::optional<std::string> read_first_line(std::string_view device_path, std::size_t max) {
  // One byte more than the limit so that a line of exactly `max` bytes still
  // shows its line end.
  std::optional<std::string> text = core::read_file_head(device_path, max + 1);
  if (!text) return std::nullopt;
  return std::string(first_line_of(*text, max));
}

std::string_view first_line_of(std::string_view text, std::size_t max) {
  // Cuts at the first newline and then to max, so only a CR can be left at the end; "abc\r\nx"
  // becomes "abc".
  text = text.substr(0, text.find('\n')).substr(0, max);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

bool replace_state_file(std::string_view device_path, std::string_view text) {
  const std::string temp = std::string(device_path) + "." + std::to_string(::getpid());
  const std::string host_temp = platform::host_path(temp);
  const std::string host_final = platform::host_path(device_path);
  if (host_temp.empty() || host_final.empty()) return false;
  // rename replaces the target in one step. On any failure the temporary copy, named path.PID, is
  // removed so that none is left beside the file.
  if (core::write_text_file(text, temp) && ::rename(host_temp.c_str(), host_final.c_str()) == 0) {
    return true;
  }
  ::unlink(host_temp.c_str());
  return false;
}

int leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  text.remove_prefix(i);
  // from_chars accepts a leading minus but not a plus, so the plus is dropped here. With no
  // digits, or with an out-of-range value, it leaves value at 0.
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace orvik::template_
