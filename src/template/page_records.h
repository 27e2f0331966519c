// Template functions showing what the factory recorded in the device's
// record area: the flash partition "/dev/mtd12", read-only.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// The recorded NTP time stamp in local time, e.g. "14:03:59, Mar 02nd, 2024";
// "00-00-00" while none is recorded.
void get_pot_ntpst(std::FILE* out, TemplateArgs args);
// The recorded station MAC, "aa-bb-cc-dd-ee-ff"; "00-00-00-00-00-00" while
// none is recorded.
void get_pot_stamac(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
