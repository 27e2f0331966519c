/*
 * Reads a partition's label and file system type through the vol_id tool. A missing label is
 * looked up in the partition table's name column. An ext type is settled as EXT3 or EXT4 from the
 * mount table. A failed lookup gives an empty label or the type "Unknown".
 */
#include "storage/volume_info.h"

#include <optional>

#include "core/text/status_files.h"
#include "platform/console.h"
#include "storage/partition_table.h"
#include "storage/tool_output.h"

namespace orvik::storage {
namespace {

constexpr std::string_view kVolId = "/usr/sbin/vol_id";
constexpr std::string_view kMounts = "/proc/mounts";
constexpr std::size_t kMountsMax = 64 * 1024;
// A disk name is taken as three letters, so "sda1" lies on disk "sda".
constexpr std::size_t kDiskNameLength = 3;
constexpr std::string_view kUnknown = "Unknown";

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// vol_id DEV | grep ID_FS_VERSION | awk -F= '{print $2}': the second
// '='-separated field of the first line naming the version.
std::optional<std::string> fat_version(std::string_view device_path) {
  std::optional<std::string> all = run_tool({kVolId, device_path});
  if (!all) return std::nullopt;
  std::string found = lines_containing(*all, "ID_FS_VERSION");
  std::string_view line = cut_at_line_end(found);
  std::size_t eq = line.find('=');
  // A missing version line gives an empty string rather than nullopt. file_system_type then turns
  // that into "Unknown" through its empty check.
  if (eq == std::string_view::npos) return std::string();
  std::string_view rest = line.substr(eq + 1);
  // awk's second field ends at the next '=', so "ID_FS_VERSION=FAT32" gives "FAT32".
  return std::string(rest.substr(0, rest.find('=')));
}

// EXT3 or EXT4 from the first mount-table line of the device; `type` when
// that line names neither.
std::string ext_type_as_mounted(std::string_view device_path, std::string type) {
  std::string mounts = core::read_file_head(kMounts, kMountsMax).value_or("");
  for (std::string_view line : lines_of(mounts)) {
    if (!line.starts_with(device_path)) continue;
    if (line.find(" ext3 ") != std::string_view::npos) return "EXT3";
    if (line.find(" ext4 ") != std::string_view::npos) return "EXT4";
    // Only the first line of the device decides; a later line is not looked at.
    break;
  }
  return type;
}

}  // namespace

std::string volume_label(std::string_view name) {
  std::string device = "/dev/" + std::string(name);
  std::optional<std::string> label = run_tool({kVolId, "-L", device});
  // A failed start is only logged; the empty text then leads to the partition-table fallback.
  if (!label) platform::console("[get_disk_volume vol_id] open file vol_id error!!");
  std::string text = first_line(label.value_or(""), kVolumeLabelMax);
  if (!text.empty()) return text;

  // The partition number is the digit after the disk's three letters.
  int row = name.size() > kDiskNameLength ? name[kDiskNameLength] - '0' : 0;
  std::optional<std::string> column = partition_name_column(name.substr(0, kDiskNameLength), row);
  if (!column) {
    platform::console("[get_disk_volume parted] open file vol_id error!!");
    return {};
  }
  return first_line(*column, kVolumeLabelMax);
}

std::string file_system_type(std::string_view device_path) {
  std::optional<std::string> type = run_tool({kVolId, "-t", device_path});
  if (!type) return std::string(kUnknown);
  std::string text = first_line(*type, kFileSystemTypeMax);
  // A vfat type is replaced by its version text, for example "FAT32".
  if (text.starts_with("vfat")) {
    std::optional<std::string> version = fat_version(device_path);
    if (!version) return std::string(kUnknown);
    text = first_line(*version, kFileSystemTypeMax);
  }
  text = upper(std::move(text));
  // The type is upper-cased first, so vol_id's "ext3" matches "EXT" here.
  if (text.starts_with("EXT")) text = ext_type_as_mounted(device_path, std::move(text));
  return text.empty() ? std::string(kUnknown) : text;
}

}  // namespace orvik::storage
