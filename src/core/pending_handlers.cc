#include "core/pending_handlers.h"

#include "core/routes.h"

namespace orvik::core {

void pending_input(std::string_view, std::FILE*, long long) {}

void pending_output(std::string_view, std::FILE*) {}

int pending_auth(std::string_view) { return 1; }

// TODO(template pages): replace with do_asp / do_js of the template processor.
void template_pending(std::string_view page, std::FILE* out) { do_file(page, out); }

}  // namespace orvik::core
