/*
 * Decides per partition whether the USB access setting hides it, reading the settings afresh on
 * every call, and filters a list of partitions down to those the storage pages show.
 */
#include "storage/device_approval.h"

#include <string>
#include <string_view>

#include "core/config.h"

namespace orvik::storage {
namespace {

constexpr std::string_view kAccessSetting = "usb_enableUSB";
constexpr std::string_view kAccessOpen = "0";

}  // namespace

bool device_blocked(const PartitionInfo& partition) {
  if (core::config_get(kAccessSetting) == kAccessOpen) return false;
  // Records are walked from 1 up to the first empty one. When none matches, the device is blocked,
  // so an empty list blocks every device while access is limited.
  for (int n = 1;; ++n) {
    const std::string_view record = core::config_get(std::string(kApprovedDeviceList) + std::to_string(n));
    if (record.empty()) return true;
    // The serial is the text after the last '*', compared whole; a record without '*' is passed
    // over.
    const std::size_t star = record.rfind('*');
    if (star != std::string_view::npos && record.substr(star + 1) == partition.serial) return false;
  }
}

std::vector<PartitionInfo> listed_partitions(std::span<const PartitionInfo> partitions) {
  std::vector<PartitionInfo> listed;
  for (const PartitionInfo& p : partitions)
    if (p.present && !device_blocked(p)) listed.push_back(p);
  return listed;
}

std::vector<PartitionInfo> listed_partitions() { return listed_partitions(scan_partitions()); }

}  // namespace orvik::storage
