// Long page operations (WAN detection, firmware and language-table checks
// and downloads, the background firmware write, the speed test) run in a
// child process after the request has been answered; the page polls the
// operation's status file. The command line's firmware checks use the same
// runner.
#pragma once

#include <string_view>

namespace orvik::maint {

// Operation numbers; the request record holds the pending one (0 = none).
enum Operation : int {
  kOpNone = 0,
  kOpDetectWan = 1,         // "welcome_detwan", "wizard_detwan"
  kOpDetectWanQuick = 2,    // "wizard_detquick"
  kOpFirmwareCheck = 3,     // "auto_upgrade_detwan", command line -c, auto_detwan
  kOpDownloadConfile = 4,   // "download_confile"
  kOpLanguageCheck = 5,     // "download_language_confile"
  kOpDownloadImage = 6,     // "download_image"
  kOpDownloadLanguage = 7,  // "download_language"
  kOpWriteImage = 8,        // "write_image"
  kOpCancelImage = 9,       // "cancel_image"
  kOpDownloadBoth = 10,     // "download_language_image"
  kOpImportantCheck = 11,   // command line -i
  kOpSpeedTest = 12,        // "ookla_speedtest"
  kOpReloadLanguage = 13,   // "reload_language"
  kOpDetectWanDhcp = 14,    // "ru_wizard_detwan"
};

// Longest first body line of a func.cgi request.
inline constexpr std::size_t kOperationLineMax = 254;

// Reads the operation named by the line's "submit_flag=" value, checks the
// form token under that name and records the operation as pending.
// "logs_clear" is done at once. A missing or empty submit_flag rejects the
// request; a value naming no operation does nothing.
void select_operation(std::string_view line);

// Starts the pending operation in a child process and returns in the
// caller's process at once (the child is not waited for). The language
// reload request is stored by the caller's process before it returns, so
// that func.cgi switches the language in the same request.
void run_pending_operation();

}  // namespace orvik::maint
