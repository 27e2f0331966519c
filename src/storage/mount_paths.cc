/*
 * Resolves form paths to real paths and matches them against the present partitions' mount points,
 * with both sides resolved the same way so that links on either side are followed.
 */
#include "storage/mount_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace orvik::storage {

std::optional<std::string> real_device_path(std::string_view device_path) {
  const std::string host = platform::host_path(device_path);
  if (host.empty()) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(host, ec);
  if (ec) return std::nullopt;
  const std::string text = real.string();
  if (!platform::sandboxed()) return text;
  // The root itself may lie behind a link; compare with its real path.
  const std::filesystem::path root = std::filesystem::canonical(std::string(platform::sandbox_root()), ec);
  if (ec) return std::nullopt;
  const std::string root_text = root.string();
  if (text == root_text) return std::string("/");
  // The root must be followed by '/', so a sibling such as <root>2 is not counted as inside it.
  // The index is in range, because text starts with root_text and differs from it.
  if (!text.starts_with(root_text) || text[root_text.size()] != '/') return std::nullopt;
  return text.substr(root_text.size());
}

const PartitionInfo* partition_holding(std::string_view device_path,
                                       const std::vector<PartitionInfo>& partitions) {
  const std::optional<std::string> real = real_device_path(device_path);
  if (!real) return nullptr;
  for (const PartitionInfo& p : partitions) {
    if (p.present != 1) continue;
    const std::optional<std::string> mount = real_device_path(p.mount_point);
    if (!mount) continue;
    // The same boundary rule applies here: /mnt/sda10 is not inside /mnt/sda1, because the next
    // character is '0' rather than '/'.
    if (*real == *mount || (real->starts_with(*mount) && (*real)[mount->size()] == '/')) return &p;
  }
  return nullptr;
}

bool is_directory(std::string_view device_path) {
  const std::string host = platform::host_path(device_path);
  std::error_code ec;
  return !host.empty() && std::filesystem::is_directory(host, ec);
}

}  // namespace orvik::storage
