// Template functions of the Internet connection checks the pages show.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// 1 while the router's Internet connection is up, else 0.
void detwan_valid(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
