/*
 * Checks usb_serial against device links and host files written into the DiskTest sandbox. Each
 * case rebuilds /sys and writes the same host text for hosts 3 and 12. That way only the host
 * number taken from the link decides which text is read.
 */
#include "storage/usb_serial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "storage/storage_test_support.h"

namespace orvik::storage {
namespace {

using UsbSerial = testing::DiskTest;

TEST_F(UsbSerial, FromTheHostNamedInTheDeviceLink) {
  struct Case {
    const char* link;       // target of /sys/block/sdb/device; nullptr: no link
    const char* host_file;  // /proc/scsi/usb-storage/<n> written for n = 3 and 12
    const char* serial;
  };
  const Case cases[] = {
      {"../../devices/usb/host3/target3:0:0/3:0:0:0", "Serial Number:  ABC 123 \t\r\n", "ABC 123"},
      {"../../devices/usb/host12/target12:0:0/12:0:0:0", "Vendor: X\nSerial Number: TWELVE\n", "TWELVE"},
      {"../../devices/usb/host3/target3:0:0/3:0:0:0", "   Host scsi3: usb-storage\n", ""},
      {"../../devices/usb/host3/target3:0:0/3:0:0:0", " Serial Number: INDENTED\n", ""},
      {"../../devices/usb/host7/target7:0:0/7:0:0:0", "Serial Number: NOT-THIS-HOST\n", ""},
      {"../../../3:0:0:0", "Serial Number: NO-TARGET\n", ""},
      {"../../devices/usb/targetx:0:0", "Serial Number: NOT-A-NUMBER\n", ""},
      {nullptr, "Serial Number: NO-LINK\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link ? c.link : "no link");
    // Clearing /sys first means the link can be created again without clashing with the previous
    // case's link.
    std::filesystem::remove_all(host("/sys"));
    std::filesystem::create_directories(host("/sys/block/sdb"));
    if (c.link) link("/sys/block/sdb/device", c.link);
    // No file is written for host 7, so that case finds nothing even though its text names a
    // serial.
    write("/proc/scsi/usb-storage/3", c.host_file);
    write("/proc/scsi/usb-storage/12", c.host_file);
    EXPECT_EQ(usb_serial("sdb"), c.serial);
  }
}

}  // namespace
}  // namespace orvik::storage
