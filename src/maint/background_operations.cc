#include "maint/background_operations.h"

#include "maint/online_check.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "maint/operation_work.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "template/form_token.h"
#include "template/state/state_dial.h"
#include "template/state/state_wan.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kFlagField = "submit_flag=";
// Pseudo operation: done in the request process, before the page is sent.
constexpr int kClearLogs = -1;
// An earlier child younger than this is stopped before a new one starts.
constexpr long kStopEarlierChildSeconds = 120;

struct OperationName {
  std::string_view name;
  int op;
};

// Matched by prefix in this order, so "download_language_confile" is found
// before "download_language" and "download_language_image" before
// "download_language".
constexpr std::array kOperationNames{
    OperationName{"wizard_detquick", kOpDetectWanQuick},
    OperationName{"welcome_detwan", kOpDetectWan},
    OperationName{"wizard_detwan", kOpDetectWan},
    OperationName{"auto_upgrade_detwan", kOpFirmwareCheck},
    OperationName{"download_confile", kOpDownloadConfile},
    OperationName{"download_language_confile", kOpLanguageCheck},
    OperationName{"download_image", kOpDownloadImage},
    OperationName{"write_image", kOpWriteImage},
    OperationName{"cancel_image", kOpCancelImage},
    OperationName{"download_language_image", kOpDownloadBoth},
    OperationName{"download_language", kOpDownloadLanguage},
    OperationName{"reload_language", kOpReloadLanguage},
    OperationName{"ru_wizard_detwan", kOpDetectWanDhcp},
    OperationName{"ookla_speedtest", kOpSpeedTest},
    OperationName{"logs_clear", kClearLogs},
};

// The status file an operation's page polls, reset to 0 before the start.
std::string_view status_file(int op) {
  switch (op) {
    case kOpDetectWan:
    case kOpDetectWanQuick:
    case kOpDetectWanDhcp:
      return "/tmp/det_wan_type";
    case kOpFirmwareCheck:
    case kOpDownloadConfile:
    case kOpLanguageCheck:
      return "/tmp/auto_ctlfile";
    case kOpDownloadImage:
    case kOpDownloadLanguage:
    case kOpDownloadBoth:
    case kOpImportantCheck:
      return "/tmp/auto_image";
    case kOpWriteImage:
      return "/tmp/uhttp-fin";
    default:
      return {};
  }
}

}  // namespace

void select_operation(std::string_view line) {
  core::RequestContext& ctx = core::request();
  ctx.background_op = kOpNone;
  const auto at = line.find(kFlagField);
  if (at == std::string_view::npos) {
    platform::console("Error: cgi_func, not found submit_flag.\n");
    ctx.request_rejected = true;
    return;
  }
  const std::string_view value = line.substr(at + kFlagField.size());
  if (value.empty()) {
    platform::console("Error: cgi_func, submit_flag is NULL.\n");
    ctx.request_rejected = true;
    return;
  }
  for (const OperationName& row : kOperationNames) {
    if (!value.starts_with(row.name)) continue;
    if (template_::check_form_timestamp(row.name) != template_::kTokenAccepted) return;
    if (row.op == kClearLogs) {
      clear_system_log();
      return;
    }
    ctx.background_op = row.op;
    // The answer page is written before the operation starts; reset now, it
    // would show the previous operation's outcome as this one's.
    if (std::string_view file = status_file(row.op); !file.empty()) core::write_status_code(file, 0);
    return;
  }
}

void run_pending_operation() {
  core::RequestContext& ctx = core::request();
  const int op = ctx.background_op;
  if (op == kOpNone) return;

  bool wait_for_ppp = false, wait_for_bigpond = false;
  // A check cannot run offline; its page, which polls the status file, is
  // told at once that the update server could not be reached.
  auto offline = [&] {
    if (!core::write_status_code(status_file(op), kControlNoFile)) core::write_status_code(status_file(op), kControlNoFile);
  };
  if (op == kOpFirmwareCheck && !template_::internet_connected()) return offline();
  if (op == kOpDownloadConfile || op == kOpLanguageCheck) {
    if (template_::trigger_ppp_dial())
      wait_for_ppp = true;
    else if (template_::trigger_bigpond_login())
      wait_for_bigpond = true;
    else if (!template_::internet_connected())
      return offline();
  }

  if (std::string_view file = status_file(op); !file.empty()) {
    if (!core::write_status_code(file, 0)) core::write_status_code(file, 0);
  }

  // The language reload is only a flag, and func.cgi acts on it right after
  // this call: it is set here, not in a child that would set it too late.
  if (op == kOpReloadLanguage) {
    run_operation_work(op, false, false);
    return;
  }

  core::OperationChild& memory = ctx.operation_child;
  pid_t stopped = 0;
  if (memory.pid > 0 && platform::uptime_seconds() - memory.started < kStopEarlierChildSeconds &&
      ::kill(memory.pid, SIGTERM) == 0)
    stopped = memory.pid;

  const pid_t pid = core::fork_detached_child();
  if (pid < 0) {
    memory = {};
    platform::console("Warning, can't execute the CGI.\n");
    return;
  }
  if (pid > 0) {
    memory = {pid, platform::uptime_seconds()};
    return;
  }

  if (stopped > 0) {
    platform::console_printf("\nTerminate a process with pid : %d\n", static_cast<int>(stopped));
    platform::sleep_seconds(1);
  }
  run_operation_work(op, wait_for_ppp, wait_for_bigpond);
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace orvik::maint
