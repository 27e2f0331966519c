#include "template/firmware_functions.h"

#include <string>

#include "core/text/status_files.h"
#include "maint/firmware_image.h"
#include "template/page_text.h"

namespace orvik::template_ {

void upgrade_status(std::FILE* out, TemplateArgs) {
  int code = core::read_status_code(maint::kUpgradeCodeFile);
  if (code == 0) code = core::read_status_code(maint::kUpgradeCodeFile);
  write_text(out, std::to_string(code));
}

void list_upgrade_file_info(std::FILE* out, TemplateArgs) {
  const auto labels = maint::read_image_labels(maint::kUpgradeImage);
  const std::string version = labels ? labels->version : " ";
  const std::string region = labels ? labels->region : " ";
  write_text(out, "var new_version=\"" + version + "\";\n");
  write_text(out, "var new_region=\"" + region + "\";\n");
}

}  // namespace orvik::template_
