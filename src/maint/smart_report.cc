#include "maint/smart_report.h"

#include <array>
#include <optional>
#include <string>

#include "core/body.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "maint/private_download.h"
#include "platform/console.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kReportStem = "smart-report-";
constexpr int kDrainSite = 444;
constexpr int kSendSite = 461;

}  // namespace

bool is_disk_name(std::string_view disk) {
  if (disk.empty() || disk.size() > kDiskNameMax) return false;
  for (char c : disk)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

void make_smart_report(std::string_view, std::FILE* in, long long body_length) {
  core::RequestContext& ctx = core::request();
  core::BodyInput body(in, body_length, "post_SMART_backup", kDrainSite);
  body.drain();
  ctx.body_length = body.unread();
  // The name ends up in a device path: anything but a plain disk name is
  // refused rather than handed to the program.
  const std::string disk = core::config_get_cut("sata_diskname", kDiskNameMax + 1);
  if (!is_disk_name(disk)) {
    platform::console("Error: no disk for the health report!\n");
    ctx.request_rejected = true;
    return;
  }
  std::optional<std::string> file = make_private_file(kReportStem);
  const std::string device = "/dev/" + disk;
  const std::array<std::string_view, 3> argv{"smartctl", "-x", device};
  // smartctl's exit status is a bit mask of disk findings, not a failure of
  // the report; only a program that did not run at all counts.
  if (!file || core::run_argv(*file, platform::kOutputTruncate, argv) == -1 || !hold_download(*file)) {
    if (file) remove_device_file(*file);
    platform::console("Error: the disk health report could not be made!\n");
    ctx.request_rejected = true;
  }
}

void send_smart_report(std::string_view, std::FILE* out) {
  send_download(out, "do_SMART_backup", kSendSite);
}

}  // namespace orvik::maint
