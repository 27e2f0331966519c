/*
 * Writes numbered store lists as page script variables. Both public functions share list_vars and
 * differ only in which escape is applied to each value.
 */
#include "core/text/numbered_list.h"

#include "core/config.h"
#include "core/text/escape.h"

namespace orvik::core {
namespace {

// Reads key_prefix1, key_prefix2, ... with config_get, one line per value, and stops at the first
// empty one. The count line is always written, so an empty list gives just "var <count_name>=0;".
std::string list_vars(std::string_view key_prefix, std::string_view var_prefix,
                      std::string_view count_name, std::string (*escape)(std::string_view)) {
  std::string out;
  int rows = 0;
  while (true) {
    std::string key(key_prefix);
    key += std::to_string(rows + 1);
    std::string_view value = config_get(key);
    // A missing key and an empty value both end the list, so rows after a gap are never read.
    if (value.empty()) break;
    ++rows;
    out += "var ";
    out += var_prefix;
    out += std::to_string(rows);
    out += "=\"";
    // Values are written between double quotes, so they must pass through the escape, which
    // rewrites the '"' character.
    out += escape(value);
    out += "\";\n";
  }
  out += "var ";
  out += count_name;
  out += '=';
  out += std::to_string(rows);
  out += ";\n";
  return out;
}

}  // namespace

std::string numbered_list_script_vars(std::string_view key_prefix, std::string_view var_prefix,
                                      std::string_view count_name) {
  return list_vars(key_prefix, var_prefix, count_name, escape_script_text);
}

std::string numbered_list_html_vars(std::string_view key_prefix, std::string_view var_prefix,
                                    std::string_view count_name) {
  return list_vars(key_prefix, var_prefix, count_name, escape_html_text);
}

}  // namespace orvik::core
