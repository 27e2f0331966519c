/*
 * Exercises scan_partitions and format_capacity against a simulated root: the DiskTest helpers lay
 * down the kernel partition list, the tools' answers under /sim, mount tables and disk attributes,
 * and each test then scans and checks the records. Besides the records, tests read the console and
 * the command journal at /sim/commands.log, which shows each tool the scan ran and with which
 * arguments. ImageTest instead builds the shipped device image with the make-root script, points
 * ORVIK_ROOT at it and scans that.
 */
#include "storage/partition_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/storage_test_support.h"

namespace orvik::storage {
namespace {

using testing::DiskTest;
using testing::KernelEntry;

// The rows have five words, ending at the Type column, so no partition has a name column and an
// unlabelled partition falls back to the drive-letter label.
constexpr std::string_view kMsdosTable =
    "Model: Orvik Flash Disk (scsi)\n"
    "Disk /dev/sda: 9613MB\n"
    "Partition Table: msdos\n"
    "\n"
    "Number  Start   End     Size    Type     File system  Flags\n"
    " 1      32.3kB  8003MB  8003MB  primary\n"
    " 2      8003MB  9613MB  1611MB  primary\n";

// 7632 MiB: "7.45 GB".
constexpr unsigned long long kSevenGib = 7632ULL * 1024;

// Sizes below 1024 MiB print as whole MB; from 1024 up they print as GB with hundredths cut off,
// not rounded, and dropped when they are zero.
TEST(FormatCapacity, MegabytesBelowOneGigabyteThenHundredthsOfGigabytes) {
  struct Case {
    std::uint64_t mib;
    const char* text;
  };
  // Traced: 1034 / 1024 is 1.0097, so "1 GB"; 1035 is 1.0107, so "1.01 GB"; 2047 is 1.9990, so
  // "1.99 GB". The largest value shows no overflow: its whole part is the value shifted right by
  // ten.
  const Case cases[] = {
      {0, "0 MB"},           {1000, "1000 MB"},       {1023, "1023 MB"},
      {1024, "1 GB"},        {1025, "1 GB"},          {1536, "1.50 GB"},
      {7632, "7.45 GB"},     {1034, "1 GB"},          {1035, "1.01 GB"},
      {2047, "1.99 GB"},
      {953869, "931.51 GB"}, {4194304, "4096 GB"},
      {18446744073709551615ULL, "18014398509481983.99 GB"},
  };
  // Streaming the input makes a failing case name the size that produced it.
  for (const Case& c : cases) EXPECT_EQ(format_capacity(c.mib), c.text) << c.mib;
}

// Sizes in the kernel list are in 1 KiB blocks, as the size checks below divide them by 1024.
TEST_F(DiskTest, UsbDiskWithTwoPartitionsGivesOneLetteredRecordEach) {
  // Only sda1 and sda2 yield records: mtdblock0 gives none either, besides the disk line and the
  // one-block sda3.
  partitions({{"mtdblock0", 1024}, {"sda", 9388096}, {"sda1", 7815200}, {"sda2", 1572864}, {"sda3", 1}});
  // The df line covers only sda1, so only sda1 takes its size and free space from df; sda2 keeps
  // the kernel size.
  write("/sim/df", "Filesystem 1K-blocks Used Available Use% Mounted on\n"
                   "/dev/sda1 7815168 215040 7600128 3% /tmp/mnt/sda1\n");
  write("/sim/parted-sda", std::string(kMsdosTable));
  usb_disk("sda", "2", "07A1B2C3D4E5F601");
  volume("sda1", "vfat", "ORVIK_USB", "FAT32");
  // An empty volume label makes the record fall back to a label built from its letter and
  // capacity.
  volume("sda2", "ext4", "");
  mounted("sda1");
  mounted("sda2", "0xef53");
  // The mount table's ext4 for sda2 is what becomes the record's "EXT4".
  write("/proc/mounts", "/dev/sda1 /tmp/mnt/sda1 vfat rw 0 0\n/dev/sda2 /tmp/mnt/sda2 ext4 rw 0 0\n");

  std::vector<PartitionInfo> records = scan_partitions();
  ASSERT_EQ(records.size(), 2u);  // the disk line and the 1-block line give none
  const PartitionInfo& first = records[0];
  EXPECT_EQ(first.present, 1);
  EXPECT_EQ(first.device_path, "/dev/sda1");
  EXPECT_EQ(first.name, "sda1");
  EXPECT_EQ(first.mount_point, "/mnt/sda1");
  EXPECT_EQ(first.label, "ORVIK_USB");
  // Letters count down from U, one per record in list order, so the second record gets T.
  EXPECT_EQ(first.drive_letter, 'U');
  EXPECT_EQ(first.fs_type, "FAT32");
  EXPECT_EQ(first.vendor_model, "Orvik    Flash Disk");
  EXPECT_EQ(first.serial, "07A1B2C3D4E5F601");
  EXPECT_EQ(first.suffix, "1");
  EXPECT_EQ(first.size_mib, 7815168u >> 10);  // df's size wins
  EXPECT_EQ(first.disk_size_mib, 9388096u >> 10);
  EXPECT_EQ(first.free_mib, 2u);  // 512 blocks of 4 KiB

  const PartitionInfo& second = records[1];
  EXPECT_EQ(second.drive_letter, 'T');
  EXPECT_EQ(second.label, "T Drive (1.50 GB)");
  EXPECT_EQ(second.fs_type, "EXT4");
  // Disk attributes are shared: both partitions of sda carry the same vendor, model and serial.
  EXPECT_EQ(second.vendor_model, first.vendor_model);
  EXPECT_EQ(second.serial, first.serial);
  EXPECT_EQ(second.suffix, "2");
  // No df line for sda2, so 1572864 KiB >> 10 gives 1536 MiB, which also yields the "1.50 GB" in
  // its label.
  EXPECT_EQ(second.size_mib, 1536u);
}

// A "loop" partition table makes the whole disk one record, named by the disk itself and suffixed
// by its last letter.
TEST_F(DiskTest, DiskWithoutPartitionTableGivesOneRecordForTheDisk) {
  partitions({{"sda", kSevenGib}});
  write("/sim/parted-sda", "Model: Orvik Flash Disk (scsi)\nPartition Table: loop\n\n"
                           "Number  Start  End     Size    File system  Flags\n"
                           " 1      0.00B  8003MB  8003MB  fat32\n");
  usb_disk("sda", "4", "SERIAL4");
  mounted("sda");

  std::vector<PartitionInfo> records = scan_partitions();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "sda");
  EXPECT_EQ(records[0].suffix, "a");
  EXPECT_EQ(records[0].drive_letter, 'U');
  EXPECT_EQ(records[0].label, "U Drive (7.45 GB)");  // no partition number: no name column
  EXPECT_EQ(records[0].serial, "SERIAL4");
  EXPECT_EQ(records[0].disk_size_mib, 7632u);
  EXPECT_EQ(records[0].fs_type, "Unknown");  // the volume tool knows nothing of it
  // The scan reports a loop disk on the console; the test looks for that exact line among the
  // console's lines.
  std::vector<std::string> console = lines_of("/dev/console");
  EXPECT_NE(std::find(console.begin(), console.end(), "[is_loop_partition]: Disk sda is a loop partition!"),
            console.end());
}

// Without a volume label or name column, a partition on the SATA disk is named "Internal_Disk"
// with a lower-case letter and the SATA serial, one on the SD reader "Sd_Card", and any other by
// "Drive"; a name column wins, its words joined by one blank and cut to kLabelMax characters.
TEST_F(DiskTest, PartitionWithoutLabelIsNamedByTableColumnOrByItsDiskKind) {
  struct Case {
    const char* sata_disk;
    const char* sd_disk;
    const char* name_column;  // the table row's words after the fifth
    const char* label;
    const char* serial;
  };
  const Case cases[] = {
      {"", "", "", "U Drive (7.45 GB)", "USB1"},
      {"sdb", "", "", "s Internal_Disk(7.45 GB)", "SATA-SN-9"},
      {"sdb1", "", "", "s Internal_Disk(7.45 GB)", "SATA-SN-9"},  // compared on three characters
      {"", "sdb", "", "U Sd_Card (7.45 GB)", "USB1"},
      {"", "", "  My   Data ", "My Data", "USB1"},
      {"", "", "A-name-longer-than-the-thirty-two-characters", "A-name-longer-than-the-thirty-tw", "USB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The disk is 2048 KiB larger than its partition, so the label's 7.45 GB comes from the
    // partition's 7632 MiB, not the disk's size.
    partitions({{"sdb", kSevenGib + 2048}, {"sdb1", kSevenGib}});
    // After "primary" come the row's sixth and later words, the name column that
    // partition_name_column reads.
    write("/sim/parted-sdb", std::string("Partition Table: msdos\n\nNumber  Start  End  Size  Type\n") +
                                 " 1  1kB  8GB  8GB  primary " + c.name_column + "\n");
    usb_disk("sdb", "1", "USB1");
    set("sata_diskname", c.sata_disk);
    set("sata_serial_no", "SATA-SN-9");
    set("sd_card_diskname", c.sd_disk);

    std::vector<PartitionInfo> records = scan_partitions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].label, c.label);
    EXPECT_EQ(records[0].serial, c.serial);
    // Nothing is mounted in these cases, so every record is not present.
    EXPECT_EQ(records[0].present, 0);
    // Removing the simulated /sys tree makes each case set up its disk attributes anew.
    std::filesystem::remove_all(host("/sys"));
  }
}

// The volume tool's type decides, with FAT taken from its version line and upper-cased; an ext
// partition reports the ext version it is mounted as, unless the mount type is not an ext type; no
// type, an empty type or no version line gives "Unknown".
TEST_F(DiskTest, FileSystemTypeComesFromTheVolumeToolAndTheMountTable) {
  struct Case {
    const char* type;     // the volume tool's type; nullptr: it knows no volume
    const char* version;  // its version line
    const char* mount;    // the partition's mount-table line
    const char* expected;
  };
  const Case cases[] = {
      {"vfat", "FAT32", "vfat", "FAT32"},
      {"vfat", "fat16", "vfat", "FAT16"},
      {"vfat", "", "vfat", "Unknown"},  // no version line
      {"ext3", "1.0", "ext4", "EXT4"},  // as mounted
      {"ext2", "1.0", "ext3", "EXT3"},
      {"ext4", "1.0", "fuseblk", "EXT4"},
      {"ntfs", "3.1", "ufsd", "NTFS"},
      {"hfsplus", "", "hfsplus", "HFSPLUS"},
      {"", "", "vfat", "Unknown"},
      {nullptr, "", "vfat", "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "no volume");
    partitions({{"sda", 4096}, {"sda1", 4096}});
    // Removing the previous case's answer makes the nullptr case truly have no volume.
    std::filesystem::remove(host("/sim/vol_id-sda1"));
    if (c.type) volume("sda1", c.type, "DATA", c.version);
    write("/proc/mounts", std::string("/dev/sda1 /tmp/mnt/sda1 ") + c.mount + " rw 0 0\n");
    // An empty statfs answer leaves free space out of these checks.
    write("/sim/statfs", "");
    mounted("sda1");

    std::vector<PartitionInfo> records = scan_partitions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fs_type, c.expected);
  }
}

// A mount point whose folder lies on an in-memory file system counts as not mounted: the record
// stays, with no type and no free space, and still uses up its letter.
TEST_F(DiskTest, UnmountedPartitionIsNotPresentButTakesItsLetter) {
  partitions({{"sda", 3 * 4096}, {"sda1", 4096}, {"sda2", 4096}, {"sda3", 4096}});
  volume("sda1", "vfat", "ONE", "FAT32");
  volume("sda3", "vfat", "THREE", "FAT32");
  mounted("sda1");
  mounted("sda2", "0x01021994");  // its folder lies on the tmpfs
  mounted("sda3", "0x858458F6");  // ramfs

  std::vector<PartitionInfo> records = scan_partitions();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].present, 1);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(records[i].present, 0) << i;
    EXPECT_EQ(records[i].fs_type, "") << i;
    EXPECT_EQ(records[i].free_mib, 0u) << i;
  }
  EXPECT_EQ(records[1].drive_letter, 'T');
  // 4096 KiB is 4 MiB, below 1024 MiB, so the label shows "4 MB".
  EXPECT_EQ(records[1].label, "T Drive (4 MB)");
  EXPECT_EQ(records[2].drive_letter, 'S');
}

// A partition named in the noshare listing gives no record and takes no letter, unlike an
// unmounted one, so sda3 gets T.
TEST_F(DiskTest, PartitionNamedByTheNoshareListingIsNotOffered) {
  partitions({{"sda", 3 * 4096}, {"sda1", 4096}, {"sda2", 4096}, {"sda3", 4096}});
  write("/sim/parted-sda-noshare", " 2      8003MB  9613MB  1611MB  primary   sda2\n");
  std::vector<PartitionInfo> records = scan_partitions();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "sda1");
  EXPECT_EQ(records[1].name, "sda3");
  EXPECT_EQ(records[1].drive_letter, 'T');
}

// Each malformed name is dropped before any command is built, mmcblk0 included; the journal must
// hold no trace of any of them.
TEST_F(DiskTest, KernelNamesOutsideLowerCaseLettersAndDigitsNeverReachACommand) {
  write("/proc/partitions",
        "major minor  #blocks  name\n\n"
        "   8        0    4096 sda1;reboot\n"
        "   8        1    4096 sda'1\n"
        "   8        2    4096 sda$(reboot)\n"
        "   8        3    4096 sdA1\n"
        "   8        4    4096 sda1234567890123456789012345678901\n"
        "   8        5    4096 sda2\n"
        "   8        6    4096 mmcblk0\n");
  std::vector<PartitionInfo> records = scan_partitions();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "sda2");
  std::string journal = read("/sim/commands.log").value_or("");
  // "sda12345" catches the 35-character name, longer than kPartitionNameMax, being used in any
  // command.
  for (const char* bad : {"reboot", "'", "$", "sdA", "sda12345", "mmcblk"}) {
    EXPECT_EQ(journal.find(bad), std::string::npos) << bad;
  }
  // Journal lines are the command kind, the tool path and its arguments, separated by tabs; this
  // proves the one valid partition was still queried.
  EXPECT_NE(journal.find("read\t/usr/sbin/vol_id\t-L\t/dev/sda2\n"), std::string::npos);
}

TEST_F(DiskTest, ScanStopsAtThirtyTwoRecords) {
  // The tools' answers do not matter here: commands are only recorded.
  std::filesystem::permissions(host("/sim/device"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Three disks of 15 partitions give 45 candidates; 32 records are sda1 to sda15, sdb1 to sdb15,
  // then sdc1 and sdc2.
  std::vector<KernelEntry> entries;
  for (const char* disk : {"sda", "sdb", "sdc"}) {
    entries.push_back({disk, 15 * 2048});
    for (int n = 1; n <= 15; ++n) entries.push_back({disk + std::to_string(n), 2048});
  }
  partitions(entries);
  std::vector<PartitionInfo> records = scan_partitions();
  ASSERT_EQ(records.size(), kMaxPartitions);
  EXPECT_EQ(records[14].name, "sda15");
  EXPECT_EQ(records[14].suffix, "15");
  EXPECT_EQ(records.back().name, "sdc2");
  // The letter keeps counting down by one per record with no wrap-around, 31 steps below U for the
  // 32nd record.
  EXPECT_EQ(records.back().drive_letter, 'U' - 31);
  // No tool is asked about sdc3, so the scan stops before querying the entries past the limit.
  EXPECT_EQ(read("/sim/commands.log").value_or("").find("sdc3"), std::string::npos);
}

TEST_F(DiskTest, UnreadablePartitionListGivesNoRecordsAndLeavesTheLights) {
  EXPECT_TRUE(scan_partitions().empty());
  // The scan runs df before it reads the partition list, and with no list it runs nothing else,
  // the light commands included.
  EXPECT_EQ(read("/sim/commands.log").value_or(""), "read\t/bin/df\n");
}

// The lights are switched off only when /tmp/mnt can be read and holds no entry at all, hidden
// entries counting; a missing folder leaves them and prints an error on the console.
TEST_F(DiskTest, LightsGoOffOnlyWhenNothingIsMounted) {
  struct Case {
    const char* entry;  // made under /tmp/mnt; nullptr: no /tmp/mnt at all
    bool switched_off;
    const char* console;
  };
  const Case cases[] = {
      {"", true, ""},
      {"sda1", false, ""},
      {".hidden", false, ""},
      {nullptr, false, "Error when read directory: /tmp/mnt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry ? c.entry : "no folder");
    std::filesystem::remove_all(host("/tmp/mnt"));
    if (c.entry) std::filesystem::create_directories(host("/tmp/mnt") / c.entry);
    // Journal and console are emptied so each case sees only its own scan's output.
    write("/sim/commands.log", "");
    write("/dev/console", "");
    partitions({{"sda", 4096}, {"sda1", 4096}});
    scan_partitions();

    std::vector<std::string> lights;
    for (const std::string& line : lines_of("/sim/commands.log")) {
      // Light commands are the only shell commands, so they are the journal lines of kind "shell".
      if (line.starts_with("shell\t")) lights.push_back(line);
    }
    std::vector<std::string> expected;
    if (c.switched_off) {
      expected = {"shell\t/sbin/ledctl -n usb1 -c green -s off >/dev/console ",
                  "shell\t/sbin/ledctl -n usb3 -c green -s off >/dev/console ",
                  "shell\t/sbin/ledctl -n sata -c green -s off >/dev/console "};
    }
    EXPECT_EQ(lights, expected);
    // The console holds the case's message followed by a newline, or nothing when the case expects
    // none.
    EXPECT_EQ(read("/dev/console").value_or(""), *c.console ? std::string(c.console) + "\n" : "");
  }
}

// The device image that every test root and `make run` start from shows one
// USB disk with two partitions.
class ImageTest : public configstore::testing::StoreTest {};

// Builds the device image into the test root, points ORVIK_ROOT at it and loads the configuration
// before scanning it like a device.
TEST_F(ImageTest, ShipsAUsbDiskWithAFatAndAnExtPartition) {
  const std::string root = root_ + "/device";
  const std::string make_root = std::string(ORVIK_SOURCE_DIR) + "/device/make-root";
  ASSERT_EQ(std::system(("/bin/bash '" + make_root + "' '" + root + "' > /dev/null").c_str()), 0);
  ::setenv("ORVIK_ROOT", root.c_str(), 1);
  init_libconfig(0);

  std::vector<PartitionInfo> records = scan_partitions();
  ASSERT_EQ(records.size(), 2u);
  struct Expected {
    const char* name;
    const char* label;
    char letter;
    const char* fs_type;
    std::uint64_t size_mib;
    std::uint64_t free_mib;
  };
  // 1504 MiB / 1024 is 1.468, cut to "1.46 GB" in the unlabelled second partition's name.
  const Expected expected[] = {
      {"sda1", "ORVIK_USB", 'U', "FAT32", 7632, 7422},
      {"sda2", "T Drive (1.46 GB)", 'T', "EXT4", 1504, 1402},
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PartitionInfo& r = records[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(r.name, expected[i].name);
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(r.label, expected[i].label);
    EXPECT_EQ(r.drive_letter, expected[i].letter);
    EXPECT_EQ(r.fs_type, expected[i].fs_type);
    EXPECT_EQ(r.size_mib, expected[i].size_mib);
    EXPECT_EQ(r.free_mib, expected[i].free_mib);
    EXPECT_EQ(r.disk_size_mib, 9168u);
    EXPECT_EQ(r.vendor_model, "Orvik    Flash Disk");
    EXPECT_EQ(r.serial, "07A1B2C3D4E5F601");
  }
  // Something is mounted: the lights stay as they are.
  EXPECT_EQ(read("/device/sim/commands.log").value_or("").find("ledctl"), std::string::npos);
  // The mount points are folders of the root, reached through /mnt as on the device.
  EXPECT_TRUE(std::filesystem::is_regular_file(root + "/mnt/sda1/Documents/readme.txt"));
  // Both paths must resolve to the same folder, so /mnt/sda2 leads to /tmp/mnt/sda2 as on the
  // device.
  EXPECT_EQ(std::filesystem::canonical(root + "/mnt/sda2"), std::filesystem::canonical(root + "/tmp/mnt/sda2"));
}

}  // namespace
}  // namespace orvik::storage
