// Template functions that write the wireless page's script variables: the
// settings of both bands in one block, and the radar detections per channel
// width.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

void show_wlan_variable(std::FILE* out, TemplateArgs args);
void dfs_radar_detect(std::FILE* out, TemplateArgs args);

// The script arrays of the radar detector's answer text.
std::string radar_arrays(std::string_view answer);

}  // namespace orvik::template_
