// Template functions naming the page a home frame opens first.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// "WLG_wireless.htm" when `set_wireless_tag` is "1", else "basic_wait.htm".
void bas_main_link(std::FILE* out, TemplateArgs args);
// The first page of the advanced home: the page a pending one-time switch
// asks for (the switch is then set to "0"), else "BAS_basic.htm".
void adv_main_link(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
