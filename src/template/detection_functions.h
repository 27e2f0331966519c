// Template functions of the Internet connection checks the pages show.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// The code of the last WAN detection (/tmp/det_wan_type): 0 before one
// started, 9999 while it runs, then its result.
void detwan_status(std::FILE* out, TemplateArgs args);

// 1 while the router's Internet connection is up, else 0.
void detwan_valid(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
