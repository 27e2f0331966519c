// Template functions that hand a numbered list to a page's script: one line
// "var <array><n>=\"<record>\";" per row, then "var <count>=<rows>;".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

// The short entity escape of the forwarding and triggering lists: '"',
// '\'', '(', ')', '<', '>' and '\' become entities; '#' and '&' stay.
std::string escape_entity_short(std::string_view text);

void forward_items(std::FILE* out, TemplateArgs args);
void trigger_items(std::FILE* out, TemplateArgs args);
void forward_items_xss(std::FILE* out, TemplateArgs args);
void trigger_items_xss(std::FILE* out, TemplateArgs args);
void blksvc_items(std::FILE* out, TemplateArgs args);
void blksvc_items_xss(std::FILE* out, TemplateArgs args);
void routes_items(std::FILE* out, TemplateArgs args);
void routes_items_xss(std::FILE* out, TemplateArgs args);
void reservation_items(std::FILE* out, TemplateArgs args);
void reservation_items_xss(std::FILE* out, TemplateArgs args);
void wlacl_items(std::FILE* out, TemplateArgs args);
void wlacl_items_xss(std::FILE* out, TemplateArgs args);
// Row 0 first ("var vlanArray0=...", empty when unset), then the list.
void vlan_items_xss(std::FILE* out, TemplateArgs args);
void multipppoe_items(std::FILE* out, TemplateArgs args);
// The radio schedules of the 2.4 GHz and the 5 GHz radio.
void wireless_schedule_items(std::FILE* out, TemplateArgs args);
void wireless_schedule_items_a(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
