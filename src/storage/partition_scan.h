// The inventory of the attached disks (USB disks, the SD card reader and the
// internal SATA disk): one scan of the kernel's partition list yields one
// record per usable partition, or per disk without partitions. Nothing is
// kept between requests; every caller scans again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvik::storage {

// At most this many records per scan.
inline constexpr std::size_t kMaxPartitions = 32;

// Longest texts of a record.
inline constexpr std::size_t kDevicePathMax = 31;
inline constexpr std::size_t kPartitionNameMax = 31;
inline constexpr std::size_t kMountPointMax = 31;
inline constexpr std::size_t kLabelMax = 32;
inline constexpr std::size_t kFsTypeMax = 31;
inline constexpr std::size_t kVendorModelMax = 127;
inline constexpr std::size_t kSerialMax = 127;
inline constexpr std::size_t kSuffixMax = 7;

struct PartitionInfo {
  int present = 0;           // 1 when a file system is mounted at the mount point
  std::string device_path;   // "/dev/" + name
  std::string name;          // kernel name, such as "sda1"
  std::string mount_point;   // "/mnt/" + name
  std::string label;         // volume label, or "U Drive (7.45 GB)" and the like
  char drive_letter = 0;     // U, T, S, ... on USB; s, r, q, ... on the SATA disk
  std::string fs_type;       // "FAT32", "EXT4", "NTFS", "Unknown"; "" when not present
  std::string vendor_model;  // the disk's vendor and model, separated by a blank
  std::string serial;        // the disk's serial number; "" when unknown
  std::string suffix;        // partition number, or the last letter of a whole disk
  std::uint64_t size_mib = 0;
  std::uint64_t disk_size_mib = 0;
  std::uint64_t free_mib = 0;  // space available to users, when present
};

// Scans the disks: the records in partition-list order, none when the
// partition list cannot be read. Afterwards the storage lights are switched
// off when nothing is mounted.
std::vector<PartitionInfo> scan_partitions();

// Capacity text of a size in MiB: "1000 MB", "1 GB", "7.45 GB".
std::string format_capacity(std::uint64_t mib);

}  // namespace orvik::storage
