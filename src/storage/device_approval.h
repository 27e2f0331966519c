// Which partitions the storage pages list: those mounted and not blocked.
// With USB access limited ("usb_enableUSB" other than "0") only disks whose
// serial number stands in an approved device record are let through.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "storage/partition_scan.h"

namespace orvik::storage {

// Approved device records: "USB_approved_device<n>" from 1, dense, each
// "label*vendor-model*capacity*serial".
inline constexpr std::string_view kApprovedDeviceList = "USB_approved_device";

// False when access is open to every device or the partition's serial
// number ends one of the "USB_approved_device<n>" records; true otherwise.
bool device_blocked(const PartitionInfo& partition);

// The present, unblocked partitions of `partitions`, in their order.
std::vector<PartitionInfo> listed_partitions(std::span<const PartitionInfo> partitions);

// The same of a fresh scan.
std::vector<PartitionInfo> listed_partitions();

}  // namespace orvik::storage
