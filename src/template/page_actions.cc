/*
 * Acts on the current request: writes the client's address, ends the session, or flushes the page
 * written so far and then runs the firmware-check operation.
 */
#include "template/page_actions.h"

#include "auth/session.h"
#include "core/output.h"
#include "core/request_context.h"
#include "maint/background_operations.h"

namespace orvik::template_ {

void remote_ip(std::FILE* out, TemplateArgs) { core::write_text(out, core::request().client_address); }

void logout(std::FILE*, TemplateArgs) { auth::logout_with_notice(); }

void auto_detwan(std::FILE* out, TemplateArgs) {
  // Flush first so the text already written leaves the stream's buffer before the operation runs.
  std::fflush(out);
  core::request().background_op = maint::kOpFirmwareCheck;
  maint::run_pending_operation();
}

}  // namespace orvik::template_
