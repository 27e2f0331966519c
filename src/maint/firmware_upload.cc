#include "maint/firmware_upload.h"

#include <cstdio>
#include <string>

#include "apply/result_pages.h"
#include "core/body.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "core/upload.h"
#include "maint/firmware_image.h"
#include "maint/firmware_writer.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/form_token.h"

namespace orvik::maint {
namespace {

// upgrade.cgi's form line: at most this many characters.
constexpr std::size_t kConfirmLineMax = 254;
constexpr int kConfirmDrainSite = 1012;
constexpr std::string_view kConfirmField = "upgrade_yes_no=";
// Uploads land under this suffix and take their real name only when the
// whole file part arrived, so a failed or cut upload leaves no file.
constexpr std::string_view kPartialSuffix = ".part";

// What the input handler of this request decided, for its output handler.
struct UpgradeRequest {
  bool started = false;  // upgrade.cgi started a write
  bool busy = false;     // another writer holds the lock: nothing replaced
  BootLoaderStart boot = BootLoaderStart::refused;
};

UpgradeRequest& upgrade_request() {
  static UpgradeRequest state;
  return state;
}

void remove_file(std::string_view path) { std::remove(platform::host_path(path).c_str()); }

// Saves the upload to `path` by way of a temporary name; true when saved.
bool save_upload(std::string_view path, std::FILE* in, long long body_length) {
  const std::string partial = std::string(path) + std::string(kPartialSuffix);
  const bool saved = core::get_postfile(partial, in, body_length) == 0 &&
                     std::rename(platform::host_path(partial).c_str(),
                                 platform::host_path(path).c_str()) == 0;
  if (!saved) {
    remove_file(partial);
    platform::console_printf("FILE: %s is download failed!\n", std::string(path).c_str());
    return false;
  }
  platform::console_printf("FILE: %s is download successfully!\n", std::string(path).c_str());
  return true;
}

void answer(std::FILE* out, std::string_view page) { apply::show_result_page(out, page, "1"); }

// The start every upload shares: the request's state reset, the old file
// removed and the form token spent. An image being written stays as it is
// until the device reboots, so no upload is taken meanwhile. False (with the
// body drained) when the upload is refused.
bool upload_may_start(std::string_view file, std::string_view token_key, std::FILE* in) {
  UpgradeRequest& state = upgrade_request();
  state = {};
  core::run_shell("cp /sbin/reboot /tmp/");
  if (FirmwareLock::busy()) {
    platform::console("Error: an image is being written, the upload is refused!\n");
    state.busy = true;
    core::drain_body(in);
    return false;
  }
  remove_file(file);
  if (template_::check_form_timestamp(token_key) != template_::kTokenAccepted) {
    platform::console("Invalid request for check timestamp failed!\n");
    core::drain_body(in);
    return false;
  }
  return true;
}

}  // namespace

void receive_firmware_image(std::string_view, std::FILE* in, long long body_length) {
  if (!upload_may_start(kUpgradeImage, kCheckFirmwareKey, in)) return;
  if (save_upload(kUpgradeImage, in, body_length))
    core::write_text_file("MANUAL", kLastMethodFile);
}

void answer_firmware_check(std::string_view, std::FILE* out) {
  const bool accepted = !upgrade_request().busy && verify_firmware_image(kUpgradeImage);
  answer(out, accepted ? "UPG_version.htm" : "UPG_failure.htm");
}

void confirm_firmware_upgrade(std::string_view, std::FILE* in, long long body_length) {
  UpgradeRequest& state = upgrade_request();
  state = {};
  core::BodyInput body(in, body_length, "post_imgupg", kConfirmDrainSite);
  std::string line;
  body.read_line(line, kConfirmLineMax);
  body.drain();
  core::request().body_length = body.unread();
  if (template_::check_form_timestamp(kConfirmFirmwareKey) != template_::kTokenAccepted) {
    platform::console("Invalid2 request for check timestamp failed!\n");
    return;
  }
  const auto at = line.find(kConfirmField);
  if (at == std::string::npos || at + kConfirmField.size() >= line.size() ||
      line[at + kConfirmField.size()] != '1')
    return;
  state.started = true;
  // Written before the start: the writer reads it when it records the write.
  core::write_text_file("MANUAL", kMethodFile);
  start_firmware_upgrade(kUpgradeImage);
}

void answer_firmware_upgrade(std::string_view, std::FILE* out) {
  if (upgrade_request().started) {
    answer(out, "UPG_process.htm");
    return;
  }
  if (!FirmwareLock::busy()) remove_file(kUpgradeImage);
  answer(out, core::config_match("hidden_upgrade", "1") ? "CheckNewFW_upgrade.htm"
                                                        : "UPG_upgrade.htm");
}

void receive_boot_loader(std::string_view, std::FILE* in, long long body_length) {
  if (!upload_may_start(kBootLoaderFile, kBootLoaderKey, in)) return;
  if (!save_upload(kBootLoaderFile, in, body_length)) return;
  UpgradeRequest& state = upgrade_request();
  state.boot = start_boot_loader_write(kBootLoaderFile);
  state.busy = state.boot == BootLoaderStart::busy;
}

void answer_boot_loader(std::string_view, std::FILE* out) {
  const UpgradeRequest& state = upgrade_request();
  if (state.boot == BootLoaderStart::started) {
    answer(out, "pls_wait.html");
    return;
  }
  // The failure page shows the upgrade code; a running write keeps its own.
  if (!state.busy) set_upgrade_code(kUpgradeNoImage);
  answer(out, "UPG_failure.htm");
}

}  // namespace orvik::maint
