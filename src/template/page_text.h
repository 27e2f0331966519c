// Writing helpers shared by the page header, form and section functions.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

// The argument at `index`; "" when the tag gave fewer.
inline std::string_view arg_or_empty(TemplateArgs args, std::size_t index) {
  return index < args.size() ? args[index] : std::string_view();
}

inline void write_text(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

// `format` with "%%" written as "%" and each "%s" or "%d" replaced by the
// next of `values` while any remain; everything else, other conversions and
// conversions beyond the last value included, is copied as it is. Never a
// printf: formats may come from language files.
std::string fill_format(std::string_view format, std::initializer_list<std::string_view> values);

inline void write_format(std::FILE* out, std::string_view format,
                         std::initializer_list<std::string_view> values) {
  write_text(out, fill_format(format, values));
}

}  // namespace orvik::template_
