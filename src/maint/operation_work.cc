/*
 * Runs one background operation to its end inside the child process. Firmware and language checks
 * can first wait for a PPP link or a BigPond login. After that they run either the language table
 * check or the full firmware check. The weekly important check chains check, download and write,
 * and writes only an image this run has verified. Unknown operation numbers do nothing.
 */
#include "maint/operation_work.h"

#include <cstdio>
#include <string>

#include "core/config.h"
#include "core/text/status_files.h"
#include "detect/wan_detection.h"
#include "maint/background_operations.h"
#include "maint/firmware_image.h"
#include "maint/firmware_writer.h"
#include "maint/language_online.h"
#include "maint/online_check.h"
#include "platform/clock.h"
#include "platform/command_runner.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/state/state_wan.h"

namespace orvik::maint {
namespace {

// Checks of a link the child waits for before it goes online.
constexpr int kLinkChecks = 5;
// The link is checked at most five times, with a sleep only after a failed check: a link that
// comes up on the third check is reached after 4 seconds, and one that never comes up costs 10
// seconds.
constexpr unsigned kLinkCheckSeconds = 2;

template <typename Up>
void wait_for_link(Up up) {
  for (int i = 0; i < kLinkChecks && !up(); ++i) platform::sleep_seconds(kLinkCheckSeconds);
}

// The weekly check for important patches: only an important update that
// this run downloaded and verified is written.
void run_important_update() {
  // is_important_update reads the version file this check has just written or cleared, so it must
  // run after the check.
  check_for_new_firmware(false);
  if (!is_important_update()) return;
  download_new_firmware();
  // Writing happens only when the image status file shows this download as verified.
  if (core::read_status_code(kImageStatusFile) != kImageVerified) return;
  write_downloaded_image();
}

}  // namespace

void clear_system_log() {
  core::write_text_file("", "/var/log/messages");
  core::write_text_file("", "/var/log/log-message");
  platform::run_shell("logger \"[Log Cleared]\"");
}

void run_operation_work(int op, bool wait_for_ppp, bool wait_for_bigpond) {
  switch (op) {
    case kOpDetectWan:
      // The two detection kinds differ only in the scan type they write before the same detection.
      platform::run_shell("echo 1 > /tmp/wan_scan_type");
      detect::detect_wan_type();
      break;
    case kOpDetectWanQuick:
      platform::run_shell("echo 0 > /tmp/wan_scan_type");
      detect::detect_wan_type();
      break;
    case kOpFirmwareCheck:
    case kOpDownloadConfile:
    case kOpLanguageCheck:
      // When both waits are requested, the PPP wait runs first and then the BigPond wait.
      if (wait_for_ppp) wait_for_link(template_::ppp_connected);
      if (wait_for_bigpond) wait_for_link(template_::bigpond_logged_in);
      if (op == kOpLanguageCheck) {
        language_update_check(core::config_get("GUI_Region"), false);
        break;
      }
      // kOpDownloadConfile runs the same firmware check as kOpFirmwareCheck.
      check_for_new_firmware(false);
      break;
    case kOpDownloadImage:
      download_new_firmware();
      break;
    case kOpDownloadBoth:
      download_new_firmware();
      // The language table is fetched unless the image was rejected: after a failed fetch (code
      // 10000) it still runs.
      if (core::read_status_code(kImageStatusFile) != kImageDigestMismatch) download_language_table();
      break;
    case kOpDownloadLanguage:
      download_language_table();
      break;
    case kOpWriteImage:
      write_downloaded_image();
      break;
    case kOpCancelImage:
      // An image being written stays until the device reboots.
      if (FirmwareLock::busy()) {
        platform::console("Error: the image is being written, it cannot be cancelled!\n");
        break;
      }
      std::remove(platform::host_path(kUpgradeImage).c_str());
      platform::console("Downloading image is cancelled!\n");
      break;
    case kOpImportantCheck:
      run_important_update();
      break;
    case kOpSpeedTest:
      run_speed_test();
      break;
    case kOpReloadLanguage:
      // Only sets the reload flag file.
      core::write_status_code("/tmp/lang_reload_flag", 1);
      break;
    case kOpDetectWanDhcp:
      detect::detect_wan_dhcp_only();
      break;
    default:
      break;
  }
}

}  // namespace orvik::maint
