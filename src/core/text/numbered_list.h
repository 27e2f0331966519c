// Numbered lists of the store (key prefix + row number from 1, rows dense)
// written as page script variables.
#pragma once

#include <string>
#include <string_view>

namespace orvik::core {

// For n = 1, 2, ... until the first empty value of key_prefix<n>:
//   var <var_prefix><n>="<value>";
// then
//   var <count_name>=<rows written>;
// each line ending in '\n'. The values are escaped with escape_script_text.
std::string numbered_list_script_vars(std::string_view key_prefix, std::string_view var_prefix,
                                      std::string_view count_name);

// The same with the values escaped by escape_html_text.
std::string numbered_list_html_vars(std::string_view key_prefix, std::string_view var_prefix,
                                    std::string_view count_name);

}  // namespace orvik::core
