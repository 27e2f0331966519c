// What the volume tool (/usr/sbin/vol_id) and the mount table say about one
// partition: its label and its file-system type.
#pragma once

#include <string>
#include <string_view>

namespace orvik::storage {

// Longest label and file-system type texts kept.
inline constexpr std::size_t kVolumeLabelMax = 32;
inline constexpr std::size_t kFileSystemTypeMax = 31;

// The volume label of the partition (kernel name such as "sda1"), or else
// its name column in the partition table of its disk; "" when neither has
// one. A tool that cannot be started is reported on the console.
std::string volume_label(std::string_view name);

// The file-system type in upper case: a FAT volume by its version (FAT32),
// an ext volume as it is mounted (EXT3, EXT4); "Unknown" when the tool gives
// nothing.
std::string file_system_type(std::string_view device_path);

}  // namespace orvik::storage
