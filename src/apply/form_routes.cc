/*
 * Handles the three settings POST routes and their result pages. Each POST reads the body line and
 * checks the requested page name; apply and recover then split the line into fields and dispatch
 * them, while func, refused to guests, passes the raw line to the maintenance selector. The finish
 * handlers pick a page kind and wait from the page a handler set or else the requested one, write
 * it, then run the queued apply actions or the pending maintenance operation.
 */
#include "apply/form_routes.h"

#include <cstdio>
#include <optional>
#include <string>

#include "apply/action_runner.h"
#include "apply/form_dispatch.h"
#include "apply/form_fields.h"
#include "apply/request_checks.h"
#include "apply/result_pages.h"
#include "core/body_reader.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "maint/background_operations.h"
#include "platform/paths.h"
#include "template/strings/language.h"

namespace orvik::apply {
namespace {

constexpr std::string_view kQosPage = "/QOS_main.htm";
// Status code file: 1 asks the request to reload the language tables.
constexpr std::string_view kLanguageReloadFlag = "/tmp/lang_reload_flag";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The page named in the request's query (after the dispatcher cut the form
// token off it).
std::string_view requested_page(const core::RequestContext& ctx) {
  return ctx.query ? std::string_view(*ctx.query) : std::string_view();
}

// Reads the form line; false when the request is refused (already marked).
std::optional<std::string> read_checked_line(std::FILE* in, long long body_length,
                                             const core::FormLineReader& reader) {
  core::RequestContext& ctx = core::request();
  std::optional<std::string> line = core::read_form_line(in, body_length, reader);
  if (!line) return std::nullopt;
  // The page name is checked only after the body is read, so a refused request has still consumed
  // its body.
  if (!is_acceptable_page_name(requested_page(ctx))) {
    ctx.request_rejected = true;
    return std::nullopt;
  }
  return line;
}

}  // namespace

void post_apply(std::string_view, std::FILE* in, long long body_length) {
  auto line = read_checked_line(in, body_length, core::kPostApply);
  if (!line) return;
  FormFields form(std::move(*line));
  dispatch_apply_form(form.fields());
}

void post_recover(std::string_view, std::FILE* in, long long body_length) {
  auto line = read_checked_line(in, body_length, core::kPostRecover);
  if (!line) return;
  FormFields form(std::move(*line));
  dispatch_recovery_form(form.fields());
}

void post_func(std::string_view, std::FILE* in, long long body_length) {
  core::RequestContext& ctx = core::request();
  // Cleared here since this route does not pass through form dispatch, which resets the state
  // itself.
  apply_state() = ApplyState{};
  auto line = read_checked_line(in, body_length, core::kPostFunc);
  if (!line) return;
  if (is_guest_request(ctx)) {
    ctx.request_rejected = true;
    return;
  }
  maint::select_operation(*line);
}

void finish_apply_form(std::string_view, std::FILE* out) {
  const core::RequestContext& ctx = core::request();
  const std::string page(ctx.result_page ? std::string_view(*ctx.result_page) : requested_page(ctx));
  const std::string wait = ctx.result_wait.value_or("0");
  // Order matters: "BRS_hdd_download_href.htm" also contains "BRS_", so it is tested before the
  // general BRS_ branch.
  if (contains(page, "edit_device_name.htm")) {
    show_progress_page(out, page, wait);
  } else if (contains(page, "BRS_hdd_download_href.htm")) {
    show_refresh_page(out, page, wait);
  } else if (contains(page, "BRS_")) {
    show_template_page(out, page);
  } else {
    show_result_page(out, page, wait);
  }
  // The actions run after the page has been written to `out`.
  run_apply_actions();
}

void finish_func_form(std::string_view, std::FILE* out) {
  const core::RequestContext& ctx = core::request();
  const std::string page(ctx.result_page ? std::string_view(*ctx.result_page) : requested_page(ctx));
  // Only the exact QoS page waits 0; any other page waits 1.
  const std::string_view wait = page == kQosPage ? "0" : "1";
  if (contains(page, "BRS_")) {
    show_template_page(out, page);
  } else {
    show_result_page(out, page, wait);
  }
  // The page is pushed out to the client before the pending operation runs, rather than after it.
  std::fflush(out);
  maint::run_pending_operation();
  // The flag file is removed after switching, so later requests do not reload the tables again.
  if (core::read_status_code(kLanguageReloadFlag) == 1) {
    template_::switch_to_new_language();
    std::remove(platform::host_path(kLanguageReloadFlag).c_str());
  }
}

}  // namespace orvik::apply
