/*
 * Implements fill_format, the printf-free formatter behind write_format, in one pass over the
 * format.
 */
#include "template/page_text.h"

namespace orvik::template_ {

std::string fill_format(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(format.size());
  // Values are taken left to right; once next reaches the end, every later "%s" or "%d" stays as
  // text.
  const std::string_view* next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A "%" as the last character has no conversion after it and is copied as is.
    if (c != '%' || i + 1 == format.size()) {
      text += c;
      continue;
    }
    char conversion = format[i + 1];
    if (conversion == '%') {
      text += '%';
      ++i;
    } else if ((conversion == 's' || conversion == 'd') && next != values.end()) {
      text += *next++;
      ++i;
    } else {
      // Only the "%" is copied here; the next pass copies the following character, so "%x" stays
      // "%x".
      text += c;
    }
  }
  return text;
}

}  // namespace orvik::template_
