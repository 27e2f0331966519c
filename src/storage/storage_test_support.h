// Test fixture of the disk inventory: a fresh sandbox root with the device
// image's command simulator, and writers of the kernel, sysfs and tool
// answers that describe the attached disks.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config.h"
#include "store_test_support.h"

namespace orvik::storage::testing {

struct KernelEntry {
  std::string name;
  unsigned long long kib;
};

class DiskTest : public configstore::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const char* dir : {"/dev", "/tmp/mnt", "/sim", "/proc", "/etc/config", "/flash"}) {
      std::filesystem::create_directories(host(dir));
    }
    const std::filesystem::path sim = std::filesystem::path(ORVIK_SOURCE_DIR) / "device/image/sim";
    for (const char* file : {"device", "simulator.py"}) {
      std::filesystem::copy_file(sim / file, host(std::string("/sim/") + file));
    }
    write("/sim/commands.log", "");
  }

  // /proc/partitions with the kernel's heading.
  void partitions(const std::vector<KernelEntry>& entries) const {
    std::string text = "major minor  #blocks  name\n\n";
    int minor = 0;
    for (const auto& e : entries) {
      char line[128];
      std::snprintf(line, sizeof line, "   8 %8d %10llu %s\n", minor++, e.kib, e.name.c_str());
      text += line;
    }
    write("/proc/partitions", text);
  }

  // A USB disk's sysfs entry and its usb-storage host file.
  void usb_disk(const std::string& disk, const std::string& host_number, const std::string& serial) const {
    const std::string device = "/sys/devices/usb/host" + host_number + "/target" + host_number + ":0:0/" +
                               host_number + ":0:0:0";
    write(device + "/vendor", "Orvik   \n");
    write(device + "/model", "Flash Disk      \n");
    link("/sys/block/" + disk + "/device", "../../devices/usb/host" + host_number + "/target" + host_number +
                                               ":0:0/" + host_number + ":0:0:0");
    write("/proc/scsi/usb-storage/" + host_number,
          "   Host scsi" + host_number + ": usb-storage\n       Vendor: Orvik\nSerial Number: " + serial +
              "\n     Protocol: Transparent SCSI\n");
  }

  void link(const std::string& device_path, const std::string& target) const {
    std::filesystem::create_directories(host(device_path).parent_path());
    std::filesystem::create_symlink(target, host(device_path));
  }

  // The volume tool's answer for a partition.
  void volume(const std::string& name, const std::string& type, const std::string& label,
              const std::string& version = "") const {
    std::string text = "ID_FS_USAGE=filesystem\nID_FS_TYPE=" + type + "\n";
    if (!version.empty()) text += "ID_FS_VERSION=" + version + "\n";
    text += "ID_FS_LABEL=" + label + "\n";
    write("/sim/vol_id-" + name, text);
  }

  // A file system mounted at /mnt/<name>.
  void mounted(const std::string& name, const std::string& type = "0x4d44") const {
    std::string old = read("/sim/statfs").value_or("");
    write("/sim/statfs", old + "/mnt/" + name + " type=" + type + " bsize=4096 blocks=1000 bavail=512\n");
  }

  void set(std::string_view key, std::string_view value) const { core::config_set(key, value); }
};

}  // namespace orvik::storage::testing
