// The attached-devices page's lists: the wireless stations of each network,
// the repeater's base station, the DHCP server's host names, and the request
// for a fresh scan of the network.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

void wl_stalist(std::FILE* out, TemplateArgs args);
void start_netscan(std::FILE* out, TemplateArgs args);
void list_attach_device(std::FILE* out, TemplateArgs args);
void list_repeater_wireless_device(std::FILE* out, TemplateArgs args);
void list_attach_name(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
