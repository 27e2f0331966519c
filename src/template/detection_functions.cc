/*
 * Writes as page text the WAN detection code read from its status file, and 1 or 0 for whether the
 * Internet connection is up.
 */
#include "template/detection_functions.h"

#include <string>

#include "core/text/status_files.h"
#include "detect/detection_codes.h"
#include "template/page_text.h"
#include "template/state/state_wan.h"

namespace orvik::template_ {

void detwan_status(std::FILE* out, TemplateArgs) {
  write_text(out, std::to_string(core::read_status_code(detect::kDetectionResultFile)));
}

void detwan_valid(std::FILE* out, TemplateArgs) { write_text(out, internet_connected() ? "1" : "0"); }

}  // namespace orvik::template_
