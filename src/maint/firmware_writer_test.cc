// The writer's console bar, its time texts and the partition size it
// checks images against.
#include "maint/firmware_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace orvik::maint {
namespace {

// At 50 percent, 50 * 25 / 100 gives 12 filled cells and 13 blanks; the label is left-aligned in
// 25 columns and the percentage right-aligned in 3.
TEST(FirmwareProgress, ConsoleBar) {
  EXPECT_EQ(progress_bar_line(0), "Writing Image             [                         ]   0%");
  EXPECT_EQ(progress_bar_line(100),
            "Writing Image             [#########################] 100%");
  EXPECT_EQ(progress_bar_line(50), "Writing Image             [############             ]  50%");
}

// tm_year counts from 1900 and tm_mon from 0, so 2 is March; single-digit fields stay unpadded in
// both texts.
TEST(FirmwareProgress, TimesWithoutZeroPadding) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ(update_time_text(t), "2024_3.5_7:3:9");
  EXPECT_EQ(reboot_timestamp_text(t), "2024/3/5 7:3:9");
}

// Only mtd0 gets a size file, so /dev/mtd8 uses its 4096-byte file, /dev/mtd/0 (trailing digit 0)
// takes 524288 over its 10 bytes, and /dev/mtd9, with neither, has its -1 raised to 0.
TEST(FirmwarePartition, SizeOfTheImageFileOrTheKernelsWord) {
  char pattern[] = "/tmp/orvik-mtd-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  std::filesystem::create_directories(root + "/dev/mtd");
  std::filesystem::create_directories(root + "/sys/class/mtd/mtd0");
  std::ofstream(root + "/dev/mtd8", std::ios::binary) << std::string(4096, '\xff');
  std::ofstream(root + "/dev/mtd/0", std::ios::binary) << std::string(10, '\xff');
  std::ofstream(root + "/sys/class/mtd/mtd0/size") << "524288\n";
  ::setenv("ORVIK_ROOT", root.c_str(), 1);
  EXPECT_EQ(partition_size("/dev/mtd8"), 4096);
  EXPECT_EQ(partition_size("/dev/mtd/0"), 524288) << "the kernel's word first";
  EXPECT_EQ(partition_size("/dev/mtd9"), 0) << "unknown: nothing fits";
  ::unsetenv("ORVIK_ROOT");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace orvik::maint
