/*
 * Splits tool output the way line and field filters would. Most helpers return views into the
 * caller's text, so those views live only as long as that text. first_line and lines_containing
 * return copies.
 */
#include "storage/tool_output.h"

#include <span>

#include "platform/command_runner.h"

namespace orvik::storage {

std::optional<std::string> run_tool(std::initializer_list<std::string_view> argv) {
  return platform::read_argv_output(std::span<const std::string_view>(argv.begin(), argv.size()));
}

std::string_view cut_at_line_end(std::string_view text) {
  // With neither CR nor LF present, find_first_of gives npos and the whole text is kept.
  return text.substr(0, text.find_first_of("\r\n"));
}

std::string first_line(std::string_view text, std::size_t max) {
  // The length limit is applied before the line cut, so "abcdef\n" with max 3 gives "abc".
  return std::string(cut_at_line_end(text.substr(0, max)));
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A text ending in a line feed adds no empty last line: "a\nb\n" gives "a" and "b". Inner
    // empty lines are kept, so "a\n\nb" gives three lines.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  constexpr std::string_view kBlanks = " \t";
  std::size_t start = line.find_first_not_of(kBlanks);
  while (start != std::string_view::npos) {
    std::size_t end = line.find_first_of(kBlanks, start);
    fields.push_back(line.substr(start, end - start));
    // A field that runs to the end of the line ends the loop with npos.
    start = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
  }
  return fields;
}

std::string lines_containing(std::string_view text, std::string_view word) {
  std::string out;
  for (std::string_view line : lines_of(text)) {
    if (line.find(word) == std::string_view::npos) continue;
    out += line;
    out += '\n';
  }
  return out;
}

bool usable_kernel_name(std::string_view name) {
  if (name.empty() || name.size() > kKernelNameMax) return false;
  for (char c : name) {
    // Upper case, '/', '.' and every other character fail the check.
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace orvik::storage
