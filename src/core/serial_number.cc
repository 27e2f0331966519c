/*
 * Returns the serial number from the cache file when its first line is not empty; otherwise runs
 * the board tool, keeps the text after the first colon of its first output line, and stores it in
 * the cache so later calls skip the command. Example: output "SN: 1234" yields "1234".
 */
#include "core/serial_number.h"

#include <string_view>

#include "core/device_commands.h"
#include "core/text/status_files.h"

namespace orvik::core {
namespace {

constexpr std::string_view kSerialCache = "/tmp/Seria_Number";

// The text after the first ':' of the first line, leading blanks skipped.
std::string value_after_colon(std::string_view output) {
  // Only the first line counts; a trailing CR from CR LF output is dropped so it does not end up
  // in the value.
  std::string_view line = output.substr(0, output.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view v = line.substr(colon + 1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  return std::string(v);
}

}  // namespace

std::optional<std::string> serial_number() {
  std::string cached = read_first_line(kSerialCache);
  // An empty first line counts as no cache.
  if (!cached.empty()) return cached;
  std::optional<std::string> out = read_command_output("boardinfo -r sn");
  if (!out) return std::nullopt;
  std::string sn = value_after_colon(*out);
  // The value is stored even when empty, and an empty cache is read as absent, so an empty result
  // runs the command again on the next call.
  write_text_file(sn, kSerialCache);
  return sn;
}

}  // namespace orvik::core
