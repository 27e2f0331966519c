// File-system statistics of a mount point (statfs). In the sandbox they come
// from <root>/sim/statfs, one line per mount point:
//
//   /mnt/sda1 type=0x4d44 bsize=4096 blocks=1953792 bavail=1900000
//
// A mount point not listed there lies on the tmpfs (nothing is mounted), as
// the host's own file system would tell nothing about the simulated disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvik::platform {

// The kernel's magic numbers of the two memory file systems.
inline constexpr std::uint64_t kTmpfsMagic = 0x01021994;
inline constexpr std::uint64_t kRamfsMagic = 0x858458F6;

struct FileSystemStats {
  std::uint64_t type = 0;              // the file system's magic number
  std::uint64_t block_size = 0;        // bytes
  std::uint64_t blocks = 0;            // total
  std::uint64_t blocks_available = 0;  // free to unprivileged users
};

// Statistics of the file system the device path lies on; nullopt when the
// path cannot be looked at.
std::optional<FileSystemStats> file_system_stats(std::string_view device_path);

}  // namespace orvik::platform
