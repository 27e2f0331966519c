// Paths that a storage form names: the partition a path lies on, judged by
// its real path (links resolved), so that no "..", doubled slash or link
// inside a share leads a form outside the disks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/partition_scan.h"

namespace orvik::storage {

// Partitions are mounted below this directory ("/mnt/sda1").
inline constexpr std::string_view kMountRoot = "/mnt/";

// The device path with every link, "." and ".." resolved; nullopt when it
// does not exist (or, in the sandbox, resolves outside the root).
std::optional<std::string> real_device_path(std::string_view device_path);

// The present partition whose mount point holds `device_path` (the mount
// point itself included), both compared by their real paths; nullptr when
// there is none.
const PartitionInfo* partition_holding(std::string_view device_path, const std::vector<PartitionInfo>& partitions);

// True when `device_path` names an existing directory.
bool is_directory(std::string_view device_path);

}  // namespace orvik::storage
