#include "storage/partition_table.h"

#include <cstddef>
#include <vector>

#include "storage/tool_output.h"

namespace orvik::storage {
namespace {

constexpr std::string_view kParted = "/usr/sbin/parted";
// The table rows the name lookup sees: grep -A16 after the heading, then
// lines 2 to 16 of that.
constexpr std::size_t kContextAfterHeading = 16;
constexpr int kLastRow = 15;
// The word that columns of the name start at (awk's $6).
constexpr std::size_t kNameField = 5;
// The noshare answer is judged on its first characters only.
constexpr std::size_t kNoshareHead = 7;
constexpr std::size_t kNoshareLongest = 3;

std::optional<std::string> print_table(std::string_view disk) {
  std::string device = "/dev/" + std::string(disk);
  return run_tool({kParted, "-s", device, "print"});
}

// grep -A16 "Number": the heading lines and the 16 after each, with "--"
// between groups that do not touch.
std::vector<std::string_view> heading_context(std::string_view text) {
  std::vector<std::string_view> lines = lines_of(text);
  std::vector<std::string_view> out;
  std::size_t printed_to = 0;  // one past the last line printed
  bool any = false;
  std::size_t until = 0;       // one past the last line of the current context
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("Number") != std::string_view::npos) {
      if (any && i > printed_to) out.push_back("--");
      any = true;
      until = i + 1 + kContextAfterHeading;
    }
    if (any && i < until) {
      out.push_back(lines[i]);
      printed_to = i + 1;
    }
  }
  return out;
}

}  // namespace

bool is_loop_disk(std::string_view disk) {
  std::string table = lines_containing(print_table(disk).value_or(""), "Partition Table");
  std::vector<std::string_view> lines = lines_of(table);
  if (lines.empty()) return false;
  std::vector<std::string_view> words = fields_of(lines.front());
  return words.size() >= 3 && words[2] == "loop";
}

bool offered_for_sharing(std::string_view disk, std::string_view partition) {
  std::string device = "/dev/" + std::string(disk);
  std::string listing = run_tool({kParted, "-s", device, "print", "noshare"}).value_or("");
  std::string head = lines_containing(listing, partition).substr(0, kNoshareHead);
  return head.size() <= kNoshareLongest;
}

std::optional<std::string> partition_name_column(std::string_view disk, int row) {
  std::optional<std::string> table = print_table(disk);
  if (!table) return std::nullopt;
  if (row < 1 || row > kLastRow) return std::string();
  std::vector<std::string_view> context = heading_context(*table);
  // sed -n '2,16p' | sed -n Np: line N + 1 of the context.
  std::size_t index = static_cast<std::size_t>(row);
  if (index >= context.size()) return std::string();
  std::vector<std::string_view> words = fields_of(context[index]);
  std::string name;
  for (std::size_t n = kNameField; n < words.size(); ++n) {
    if (!name.empty()) name += ' ';
    name += words[n];
  }
  return name;
}

}  // namespace orvik::storage
