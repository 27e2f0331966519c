/*
 * Writes the last restore's status code as decimal text, reading the status file a second time
 * when the first read gives 0.
 */
#include "template/restore_functions.h"

#include <string>

#include "core/output.h"
#include "core/text/status_files.h"
#include "maint/config_restore_upload.h"

namespace orvik::template_ {

void restore_status(std::FILE* out, TemplateArgs) {
  int code = core::read_status_code(maint::kRestoreStatusFile);
  // There is only one retry; a second 0 is written as 0.
  if (code == 0) code = core::read_status_code(maint::kRestoreStatusFile);
  core::write_text(out, std::to_string(code));
}

}  // namespace orvik::template_
