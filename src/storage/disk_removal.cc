// Safe removal of disks: the form stops the media server and leaves the list
// of disks to the action runner, which unmounts them after the answer page.
#include <array>
#include <cstdio>
#include <vector>
#include <string>
#include <string_view>

#include "apply/action_flags.h"
#include "core/device_commands.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "storage/form_refusal.h"
#include "storage/partition_scan.h"
#include "storage/storage_forms.h"

namespace orvik::storage {
namespace {

constexpr std::string_view kUnmountTool = "/usr/sbin/disk-unmount";
constexpr std::string_view kUnmountResult = "/tmp/umount_result";
constexpr std::string_view kAllDisks = "***";
constexpr unsigned kSettleSeconds = 3;
constexpr std::size_t kDiskNameLength = 3;

void forget_last_result() { std::remove(platform::host_path(kUnmountResult).c_str()); }

}  // namespace

// The list is saved as it was sent, unchecked; remove_disks parses it when the action runs.
void disk_remove(FieldList fields, int action) {
  const auto list = apply::form_value("hidden_name", fields);
  if (!list) return drop_action(action);
  core::run_shell("/sbin/media-svc stop >/dev/console");
  apply::apply_state().parameters.disk_remove_list = std::string(*list);
}

void remove_disks(std::string_view list) {
  // The pause comes first in every case, even for an empty list.
  platform::sleep_seconds(kSettleSeconds);
  if (list.empty()) return;
  // The all-disks marker runs the tool without arguments, through the shell.
  if (list == kAllDisks) {
    // The old result file is removed before each run of the tool, so a result present afterwards
    // cannot be left over from an earlier run.
    forget_last_result();
    core::run_shell(std::string(kUnmountTool) + " > /dev/console");
    return;
  }
  const std::vector<PartitionInfo> partitions = scan_partitions();
  while (!list.empty()) {
    // Items are split at '*' or a newline; empty items, such as the one after a trailing '*', are
    // skipped.
    const std::size_t end = list.find_first_of("*\n");
    const std::string_view item = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    if (item.empty()) continue;
    // The first item not starting with "sd" ends the whole list, not just that item.
    if (!item.starts_with("sd")) return;
    // Only the first three characters name the disk, so the item "sda1" reaches every partition of
    // sda.
    const std::string_view disk = item.substr(0, kDiskNameLength);
    for (const PartitionInfo& p : partitions) {
      // This is a substring match on the partition name: "sda" matches both "sda1" and "sda2".
      if (p.name.find(disk) == std::string::npos) continue;
      forget_last_result();
      // The partition name is passed as a separate argument, with no shell in between, and output
      // goes to the console.
      const std::array<std::string_view, 2> argv{kUnmountTool, p.name};
      core::run_argv("/dev/console", platform::kOutputTruncate, argv);
    }
  }
}

}  // namespace orvik::storage
