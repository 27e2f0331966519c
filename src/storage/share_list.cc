/*
 * Builds the list of browsable shares. For each present partition it resolves the mount point,
 * then walks the stored share records in key order until the first empty key. It keeps each record
 * of that partition whose folder resolves inside the mount point and is a directory on the host.
 * Entries come grouped by partition order, then by record order.
 */
#include "storage/share_list.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "core/config.h"
#include "platform/paths.h"
#include "storage/mount_paths.h"
#include "storage/share_records.h"

namespace orvik::storage {
namespace {

// True when `path` is `dir` or lies below it. The check on the next character keeps
// "/tmp/mnt/sda1x" from counting as under "/tmp/mnt/sda1", and a root `dir` holds every path.
bool under(std::string_view path, std::string_view dir) {
  if (dir == "/") return true;
  return path == dir || (path.starts_with(dir) && path.size() > dir.size() && path[dir.size()] == '/');
}

// Turns each "&nbsp;" of a stored folder into a space, so "/My&nbsp;Music" becomes "/My Music".
std::string blanks_for_nbsp(std::string folder) {
  constexpr std::string_view kNbsp = "&nbsp;";
  for (auto at = folder.find(kNbsp); at != std::string::npos; at = folder.find(kNbsp, at + 1))
    folder.replace(at, kNbsp.size(), " ");
  return folder;
}

bool belongs_to(const ShareRecord& r, const PartitionInfo& p) {
  return r.serial == p.serial && r.suffix == p.suffix && r.label == p.label &&
         r.vendor_model == p.vendor_model;
}

}  // namespace

std::vector<ShareEntry> build_share_list(const std::vector<PartitionInfo>& partitions) {
  std::vector<ShareEntry> list;
  for (const PartitionInfo& p : partitions) {
    if (p.present != 1) continue;
    // The mount point as the share paths name it, and with links resolved.
    const std::optional<std::string> mount = real_device_path("/tmp" + p.mount_point);
    if (!mount) continue;
    for (int i = 0; i < kShareMax; ++i) {
      const std::string text(core::config_get(share_key(i)));
      // Share keys are dense from 0, so the first empty one ends the walk for this partition.
      if (text.empty()) break;
      const std::optional<ShareRecord> record = split_star_record(text);
      if (!record || !belongs_to(*record, p)) continue;
      ShareEntry entry{.name = record->name,
                       .password_required = record->read_access.starts_with('1'),
                       .modified = 0,
                       .directory = "/tmp" + p.mount_point + blanks_for_nbsp(record->folder),
                       .real_directory = {}};
      std::optional<std::string> real = real_device_path(entry.directory);
      // Comparing resolved paths keeps a folder with ".." or a link from reaching outside its
      // partition's mount point.
      if (!real || !under(*real, *mount)) continue;
      struct stat st;
      const std::string host = platform::host_path(*real);
      // The resolved device path is checked on the host: an empty host path, a failed stat or a
      // non-directory drops the share.
      if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      entry.modified = st.st_mtime;
      entry.real_directory = std::move(*real);
      list.push_back(std::move(entry));
    }
  }
  return list;
}

}  // namespace orvik::storage
