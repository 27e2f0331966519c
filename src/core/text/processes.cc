/*
 * Decides whether a device program runs by counting matching lines of "ps" through grep. The name
 * is checked against a strict character set first. Then each line of the command's output is read
 * as a number and compared with the caller's minimum.
 */
#include "core/text/processes.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "platform/command_runner.h"

namespace orvik::core {
namespace {

// Longer names are refused outright.
constexpr std::size_t kProcessNameMax = 63;

// The name goes into a shell line, so it may hold nothing the shell reads.
bool is_plain_program_name(std::string_view name) {
  // A leading '-' is refused so the name cannot be read as a grep option.
  return !name.empty() && name.size() <= kProcessNameMax && name.front() != '-' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
         });
}

// The number a line begins with (after blanks), if any.
std::optional<long long> leading_number(std::string_view line) {
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  long long value = 0;
  // from_chars skips no blanks itself, hence the find_first_not_of above; text after the digits is
  // ignored, and a line such as "many" gives nullopt.
  auto [end, ec] = std::from_chars(line.data() + start, line.data() + line.size(), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

}  // namespace

bool count_processes(std::string_view name, int minimum) {
  if (!is_plain_program_name(name)) return false;
  std::string line = "ps | grep -c ";
  line += name;
  auto output = platform::read_command_output(line);
  if (!output) return false;
  std::string_view rest = *output;
  // Lines are tried in turn, and the first whose number reaches the minimum ends the search. In
  // "grep: warning\n2\n" the first line has no number, so the second decides.
  while (!rest.empty()) {
    // A last line without '\n' ends at the end of the output.
    std::size_t end = std::min(rest.find('\n'), rest.size());
    auto count = leading_number(rest.substr(0, end));
    if (count && *count >= minimum) return true;
    // The min keeps remove_prefix within the text when the last line has no line end.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

}  // namespace orvik::core
