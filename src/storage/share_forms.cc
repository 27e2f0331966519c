// Creating, editing and deleting shares. Every field is checked before
// anything is stored: a share name of the "shareName" characters, folder path
// components of the "folderPath" characters, access switches "0"/"1"; the
// shared directory must lie, by its real path, on a present partition.
#include <optional>
#include <string>
#include <string_view>

#include "apply/lists/form_support.h"
#include "core/config.h"
#include "core/text/charset.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "storage/form_refusal.h"
#include "storage/mount_paths.h"
#include "storage/share_records.h"
#include "storage/storage_forms.h"

namespace orvik::storage {
namespace {

constexpr std::string_view kNoPathFile = "/tmp/noPath";

struct ShareTarget {
  PartitionInfo partition;
  std::string folder;  // as stored: "/" for the root, else the text as sent
};

bool folder_path_allowed(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!core::check_charset("folderPath", part)) return false;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return true;
}

bool share_fields_allowed(std::string_view name, std::string_view path, std::string_view read_access,
                          std::string_view write_access) {
  return !name.empty() && core::check_charset("shareName", name) && folder_path_allowed(path) &&
         is_switch(read_access) && is_switch(write_access);
}

// The root test: the partition root is shared when there is no folder or
// when walking its components ever climbs above the partition; otherwise
// the folder text is kept as sent.
bool shares_the_root(std::string_view folder) {
  int depth = 0;
  for (std::string_view rest = folder; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return folder.empty();
}

// The partition and stored folder of a path the form sent; nullopt (the
// action dropped) when the path does not exist, is not on a present
// partition, or its directory leaves the partition.
std::optional<ShareTarget> share_target(std::string_view path, int action) {
  if (!is_directory(path)) {
    platform::console_printf("%.*s : this path not exist! \n ", static_cast<int>(path.size()), path.data());
    core::write_text_file(path, kNoPathFile);
    drop_action(action);
    return std::nullopt;
  }
  if (!path.starts_with(kMountRoot)) {
    drop_action(action);
    return std::nullopt;
  }
  std::string_view rest = path.substr(kMountRoot.size());
  const std::size_t slash = rest.find('/');
  const std::string mount_point = std::string(kMountRoot) + std::string(rest.substr(0, slash));
  const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  const bool root = shares_the_root(folder);

  const std::vector<PartitionInfo> partitions = scan_partitions();
  for (const PartitionInfo& p : partitions) {
    if (p.mount_point != mount_point || p.present != 1) continue;
    const PartitionInfo* holder = partition_holding(root ? std::string_view(mount_point) : path, partitions);
    if (!holder || holder->mount_point != p.mount_point) break;
    return ShareTarget{p, root ? std::string("/") : std::string(folder)};
  }
  drop_action(action);
  return std::nullopt;
}

// The first record named `name` that belongs to the partition: by serial
// when the partition has one, else by label and the start of vendor-model.
std::optional<int> find_share(std::string_view name, std::string_view serial, std::string_view label,
                              std::string_view vendor_model_start) {
  for (int i = 0; i < kShareMax; ++i) {
    if (core::config_get(share_key(i)).empty()) break;
    const std::optional<ShareRecord> r = read_share(i);
    if (!r || r->name != name) continue;
    const bool same_disk = serial.empty() ? r->label == label && r->vendor_model.starts_with(vendor_model_start)
                                          : r->serial == serial;
    if (same_disk) return i;
  }
  return std::nullopt;
}

}  // namespace

void sharefolder_creat(FieldList fields, int action) {
  platform::console("create not defined HDD_MULTI_USER================");
  const auto v = apply::required_fields<4>(fields, {"shareName", "folderPath", "readAccess", "writeAccess"});
  if (!v) return drop_action(action);
  if (apply::has_control_bytes(fields)) return refuse(action);
  const auto [name, path, read_access, write_access] = *v;
  if (!share_fields_allowed(name, path, read_access, write_access)) return refuse(action);
  const std::optional<ShareTarget> target = share_target(path, action);
  if (!target) return;
  if (!add_share_record(share_of(name, target->folder, read_access, write_access, target->partition)))
    drop_action(action);
}

void sharefolder_edit(FieldList fields, int action) {
  const auto v = apply::required_fields<7>(fields, {"shareName", "folderPath", "readAccess", "writeAccess",
                                                    "old_shareName", "volumeName", "deviceName"});
  if (!v) return drop_action(action);
  if (apply::has_control_bytes(fields)) return refuse(action);
  const auto [name, path, read_access, write_access, old_name, volume, device] = *v;
  if (!share_fields_allowed(name, path, read_access, write_access)) return refuse(action);
  const std::optional<ShareTarget> target = share_target(path, action);
  if (!target) return;
  const PartitionInfo& p = target->partition;
  const std::optional<int> index = find_share(old_name, p.serial, volume, device);
  if (!index) return drop_action(action);
  core::config_set(share_key(*index),
                   format_share_record(share_of(name, target->folder, read_access, write_access, p)));
}

void sharefolder_delete(FieldList fields, int action) {
  const auto v = apply::required_fields<4>(
      fields, {"delete_sharefolder_name", "delete_folder_path", "volumeName", "usb_device_name"});
  if (!v) return drop_action(action);
  const auto [name, path, volume, device] = *v;
  if (!path.starts_with(kMountRoot)) return drop_action(action);
  std::string_view disk = path.substr(kMountRoot.size());
  disk = disk.substr(0, disk.find('/'));
  std::string serial;
  for (const PartitionInfo& p : scan_partitions())
    if (p.name == disk) serial = p.serial;
  const std::optional<int> index = find_share(name, serial, volume, device);
  if (!index) return drop_action(action);
  delete_share_record(*index);
}

}  // namespace orvik::storage
