// Test fixture of the storage forms: the disk fixture with one USB disk
// (sda: sda1 FAT32 "ORVIK_USB" with Music/, Photos/, Documents/; sda2 EXT4
// with Backup/), both mounted, /mnt a link to tmp/mnt as on the device; and
// a helper that posts a form body to its row of the apply table.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "apply/action_flags.h"
#include "apply/apply_table.h"
#include "apply/form_fields.h"
#include "core/config.h"
#include "core/request_context.h"
#include "storage/storage_test_support.h"

namespace orvik::storage::testing {

inline constexpr std::string_view kUsbSerial = "07A1B2C3D4E5F601";
inline constexpr std::string_view kVendorModel = "Orvik    Flash Disk";

class StorageFormTest : public DiskTest {
 protected:
  void SetUp() override {
    DiskTest::SetUp();
    fresh_request();
    partitions({{"sda", 9388096}, {"sda1", 7815168}, {"sda2", 1540096}});
    write("/sim/parted-sda",
          "Partition Table: msdos\n\nNumber  Start   End     Size    Type     File system  Flags\n"
          " 1      32.3kB  8003MB  8003MB  primary\n 2      8003MB  9613MB  1611MB  primary\n");
    usb_disk("sda", "2", std::string(kUsbSerial));
    volume("sda1", "vfat", "ORVIK_USB", "FAT32");
    volume("sda2", "ext4", "");
    mounted("sda1");
    mounted("sda2", "0xef53");
    write("/proc/mounts", "/dev/sda1 /tmp/mnt/sda1 vfat rw 0 0\n/dev/sda2 /tmp/mnt/sda2 ext4 rw 0 0\n");
    std::filesystem::create_symlink("tmp/mnt", host("/mnt"));
    for (const char* dir : {"/tmp/mnt/sda1/Music", "/tmp/mnt/sda1/Photos", "/tmp/mnt/sda1/Documents",
                            "/tmp/mnt/sda2/Backup", "/etc"})
      std::filesystem::create_directories(host(dir));
    write("/tmp/mnt/sda1/Photos/holiday.jpg", "jpeg");
    write("/tmp/mnt/sda1/Documents/readme.txt", "text");
    write("/tmp/mnt/sda2/Backup/notes.txt", "notes");
  }

  void TearDown() override {
    fresh_request();
    DiskTest::TearDown();
  }

  static void fresh_request() {
    apply::apply_state() = apply::ApplyState{};
    core::request().status_override = 200;
  }

  // Runs the form's row on a URL-encoded body as the dispatcher would;
  // returns the status override (400 when the form refused its fields).
  static int post(std::string_view body) {
    fresh_request();
    apply::FormFields form{std::string(body)};
    const auto flag = apply::form_value("submit_flag", form.fields());
    const apply::ApplyEntry* entry = flag ? apply::find_entry(apply::apply_table(), *flag) : nullptr;
    EXPECT_NE(entry, nullptr) << body;
    if (!entry) return 0;
    apply::apply_state().raise(entry->action);
    entry->handler(form.fields(), entry->action);
    return core::request().status_override;
  }

  static bool raised(int action) { return apply::apply_state().raised(action); }
  static std::string setting(std::string_view key) { return std::string(core::config_get(key)); }

  // Values of key<from>, key<from+1>, ... up to the first empty one.
  static std::vector<std::string> values(std::string_view prefix, int from) {
    std::vector<std::string> out;
    for (int i = from; !core::config_get(std::string(prefix) + std::to_string(i)).empty(); ++i)
      out.emplace_back(core::config_get(std::string(prefix) + std::to_string(i)));
    return out;
  }
};

}  // namespace orvik::storage::testing
