// Template function of the restore page: the status of the last restore.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// The restore status as a decimal number (1 running, 2 refused, 3 done, 0
// none); read once more when it reads 0, so that a write racing with the
// read does not show as 0.
void restore_status(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
