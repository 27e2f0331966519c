// Template functions of the firmware pages: the upgrade code and the
// version and region of the uploaded image.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// The upgrade code as a decimal number; read once more when it reads 0, so
// that a write racing with the read does not show as 0.
void upgrade_status(std::FILE* out, TemplateArgs args);

// "var new_version=\"...\";\n" and "var new_region=\"...\";\n" from the
// header of the uploaded image; a single blank each when there is none.
void list_upgrade_file_info(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
