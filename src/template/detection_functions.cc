#include "template/detection_functions.h"

#include "template/page_text.h"
#include "template/state/state_wan.h"

namespace orvik::template_ {

void detwan_valid(std::FILE* out, TemplateArgs) { write_text(out, internet_connected() ? "1" : "0"); }

}  // namespace orvik::template_
