// Template functions of the wireless pages that show one value each: the
// radios' modes, regions, channels and radar state, the security label of a
// network, WDS and the WPS state.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

void wps_menu(std::FILE* out, TemplateArgs args);
void wds_enable(std::FILE* out, TemplateArgs args);
void wds_mac(std::FILE* out, TemplateArgs args);
void wds_macnode(std::FILE* out, TemplateArgs args);
void pin_num(std::FILE* out, TemplateArgs args);
void wps_process_status(std::FILE* out, TemplateArgs args);
void wl_wps(std::FILE* out, TemplateArgs args);
void wla_wps(std::FILE* out, TemplateArgs args);
void all_mode_strings(std::FILE* out, TemplateArgs args);
void wl_mode(std::FILE* out, TemplateArgs args);
void wl_country(std::FILE* out, TemplateArgs args);
void wla_country(std::FILE* out, TemplateArgs args);
void wla_country_na(std::FILE* out, TemplateArgs args);
void wl_channel(std::FILE* out, TemplateArgs args);
void wla_channel(std::FILE* out, TemplateArgs args);
void wla_get_channel(std::FILE* out, TemplateArgs args);
void show_security(std::FILE* out, TemplateArgs args);
void wireless_region_Eng(std::FILE* out, TemplateArgs args);
void enable_ap_orNot(std::FILE* out, TemplateArgs args);
void check_dfs(std::FILE* out, TemplateArgs args);
void valid_firmware_region(std::FILE* out, TemplateArgs args);

// The English name of a wireless region number as the app is told it
// ("United States" for a number no region has).
std::string_view region_english_name(std::string_view number);

// The first line of /tmp/firmware_region is this code, in any case.
bool firmware_region_is(std::string_view code);

// What the channel functions show for the first line of the radio's channel
// answer: `fixed` when the band's channel is set by hand, otherwise the
// automatic choice with the channel it took.
std::string shown_channel(std::string_view answer_line, bool fixed);

}  // namespace orvik::template_
