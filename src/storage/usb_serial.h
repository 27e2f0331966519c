// The serial number of a USB disk, as its usb-storage host reports it.
#pragma once

#include <string>
#include <string_view>

namespace orvik::storage {

// The disk's serial number from /proc/scsi/usb-storage/<host>, the host
// being the number after "target" in the /sys/block/<disk>/device link;
// "" when any piece is missing.
std::string usb_serial(std::string_view disk);

}  // namespace orvik::storage
