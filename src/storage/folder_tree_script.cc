// The folder browser's nodes as page script variables: "node<k>" from 0 and
// the partitions' display names "nodevol<k>" from 1, each up to its first
// empty key. Node values hold entry names from the disks, so they are
// escaped (blanks as &nbsp; for the tree's own layout).
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/text/escape.h"
#include "storage/storage_page_functions.h"
#include "template/page_text.h"

namespace orvik::storage {
namespace {

using template_::write_text;

constexpr std::string_view kNodePrefix = "node";
constexpr std::string_view kNodeVolPrefix = "nodevol";

// Writes "var <key> =\"<escaped value>\";" for key<from>, key<from+1>, ...
// up to the first empty one; returns how many.
std::size_t write_keys(std::FILE* out, std::string_view prefix, std::size_t from,
                       std::string (*escape)(std::string_view)) {
  std::size_t k = from;
  for (;; ++k) {
    const std::string key = std::string(prefix) + std::to_string(k);
    const std::string_view value = core::config_get(key);
    if (value.empty()) break;
    write_text(out, "var " + key + " =\"" + escape(value) + "\";\n");
  }
  return k - from;
}

}  // namespace

void show_tree(std::FILE* out, TemplateArgs) {
  const std::size_t nodes = write_keys(out, kNodePrefix, 0, core::escape_html_text_nbsp);
  write_text(out, "var nodeNumber=" + std::to_string(nodes) + ";\n");
  write_keys(out, kNodeVolPrefix, 1, core::escape_html_text);
}

}  // namespace orvik::storage
