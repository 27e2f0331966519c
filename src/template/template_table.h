// The template function table: one row per function a page tag may call,
// searched by exact name. Functions whose code is not built yet are simply
// not in the table, so their tags render nothing, like any unknown name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

#include "template/template_names.h"

namespace orvik::template_ {

// A tag passes at most this many arguments.
inline constexpr std::size_t kTemplateArgsMax = 8;

// The quoted arguments of a tag, in order; a handler that needs more than it
// is given writes nothing and changes nothing.
using TemplateArgs = std::span<const std::string_view>;
// Writes whatever the function shows at the place of its tag.
using TemplateHandler = void (*)(std::FILE* out, TemplateArgs args);

struct TemplateFunction {
  std::string_view name;
  TemplateHandler handler;
};

// The rows of the table, in table order.
std::span<const TemplateFunction> template_functions();

// The first row named exactly `name`, or nullptr.
const TemplateFunction* find_template_function(std::string_view name);

// True when every row names one of kTemplateFunctionNames, each name at most
// once, and the rows follow the order of that list.
constexpr bool follows_name_order(std::span<const TemplateFunction> rows) {
  std::size_t next = 0;  // position in the name list after the previous row's name
  for (const TemplateFunction& row : rows) {
    while (next < kTemplateFunctionNames.size() && kTemplateFunctionNames[next] != row.name) ++next;
    if (next == kTemplateFunctionNames.size()) return false;
    ++next;
  }
  return true;
}

}  // namespace orvik::template_
