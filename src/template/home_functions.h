// The basic home page's status icons: the Internet connection, the wireless
// and guest networks, USB storage and the attached devices.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

void basic_internet(std::FILE* out, TemplateArgs args);
void basic_wireless(std::FILE* out, TemplateArgs args);
void basic_device_num(std::FILE* out, TemplateArgs args);
void basic_parental_state(std::FILE* out, TemplateArgs args);
void basic_stowline(std::FILE* out, TemplateArgs args);
void basic_guest(std::FILE* out, TemplateArgs args);

// How a network's key is shown on the home page, for its key prefix
// ("wl_", "wla_", "wlg1_", "wla1_"): the WEP key in use, the WPA passphrase
// of its type, the RADIUS secret, or "None".
std::string network_passphrase(std::string_view prefix);

// A text for the page: escaped, and when longer than ten characters its
// first ten and "..." in a bold element whose title holds the whole text.
std::string shortened_html(std::string_view text);

}  // namespace orvik::template_
