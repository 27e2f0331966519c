/*
 * Takes an uploaded configuration file, restores it in a detached child and reports progress
 * through /tmp/restore_status. receive_config_restore checks the one-use token and saves the body
 * to a private file. start_restore writes "started" and forks. The child waits, hands the file to
 * the store, deletes it and writes "failed" or "accepted". answer_config_restore picks the reply
 * page whatever that outcome is.
 */
#include "maint/config_restore_upload.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "apply/result_pages.h"
#include "auth/session.h"
#include "configstore.h"
#include "core/body.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "core/upload.h"
#include "maint/private_download.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "template/form_token.h"
#include "template/strings/language_flash.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kRestoreStem = "configs-restore-";
// The child waits so that the request's answer is out before the device's
// services restart.
constexpr unsigned kRestoreDelaySeconds = 2;
constexpr std::string_view kRebootReasonRestore = "7";

// A failed write is tried once more; the second result is not checked.
void set_restore_status(int status) {
  if (!core::write_status_code(kRestoreStatusFile, status))
    core::write_status_code(kRestoreStatusFile, status);
}

// First-time setup means both hijack settings are 1. This is read before the restore, because the
// restored settings replace them.
bool in_first_time_setup() {
  return core::config_match("hijack_process", "1") && core::config_match("dns_hijack", "1");
}

// The child's work after the store took the file.
void finish_accepted_restore(bool in_setup) {
  // The restored configuration may hold other hijack values, so both are put back and committed so
  // that the setup goes on.
  if (in_setup) {
    core::config_set("hijack_process", "1");
    core::config_set("dns_hijack", "1");
    core::config_commit();
  }
  // The restored settings may name another language (GUI_Region_New).
  template_::reload_language_from_flash();
  // The restored password decides whether the login may go without one.
  auth::update_nullpass_flag();
  // Accepted is written only after the language reload and the password flag update.
  set_restore_status(kRestoreAccepted);
  core::config_set("lastRebootReason", kRebootReasonRestore);
  core::config_commit();
  core::run_shell("/kavellos/config-change.sh > /dev/console ");
}

}  // namespace

void receive_config_restore(std::string_view, std::FILE* in, long long body_length) {
  // With a wrong token the body is still drained, and no restore status is written.
  if (template_::check_form_timestamp(kRestoreFormKey) != template_::kTokenAccepted) {
    core::drain_body(in);
    return;
  }
  const bool in_setup = in_first_time_setup();
  std::optional<std::string> file = make_private_file(kRestoreStem);
  // A file that failed to arrive is drained, removed and marked failed without reaching the store.
  if (!file || core::get_postfile(*file, in, body_length) != 0) {
    core::drain_body(in);
    platform::console_printf("FILE: %s is download failed!\n",
                             file ? file->c_str() : "/tmp/configs-restore");
    if (file) remove_device_file(*file);
    set_restore_status(kRestoreFailed);
    return;
  }
  start_restore(*file, in_setup);
}

void answer_config_restore(std::string_view, std::FILE* out) {
  const core::RequestContext& ctx = core::request();
  const std::string page = core::escape_html_text(ctx.query.value_or(""));
  // The query is HTML-escaped first. A page containing BRS_ is rendered directly; any other goes
  // through the result page with "1".
  if (page.find("BRS_") != std::string::npos) {
    apply::show_template_page(out, page);
  } else {
    apply::show_result_page(out, page, "1");
  }
}

void start_restore(std::string_view path, bool in_setup) {
  // Started is written before the fork. If the fork fails, it becomes failed and the file is
  // removed.
  set_restore_status(kRestoreStarted);
  const pid_t pid = core::fork_detached_child();
  if (pid < 0) {
    platform::console("Error: can't start to restore configuration!\n");
    remove_device_file(path);
    set_restore_status(kRestoreFailed);
    return;
  }
  // The parent returns at once. Only the child restores, and it ends with _exit after flushing
  // stdio.
  if (pid > 0) return;
  platform::sleep_seconds(kRestoreDelaySeconds);
  const int rejected = config_restore(std::string(path).c_str());
  remove_device_file(path);
  if (rejected) {
    set_restore_status(kRestoreFailed);
  } else {
    finish_accepted_restore(in_setup);
  }
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace orvik::maint
