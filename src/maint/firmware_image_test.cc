// The image tests: the model test on the first bytes, the streamed checksum
// over the whole file, and the header labels the confirmation page shows.
#include "maint/firmware_image.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

namespace orvik::maint {
namespace {

// Heads go straight to model_matches, with no file involved; "one more character" shows the value
// must equal the name, not start with it.
TEST(FirmwareModel, FirstLineAndFallback) {
  struct Case {
    const char* name;
    std::string head;
    bool passes;
  };
  const Case cases[] = {
      {"exact", "device:ZT640\nversion:V1\n", true},
      {"lower case", "device:zt640\n", true},
      {"carriage return before the line feed", "device:ZT640\r\n", true},
      {"empty value", "device:\nversion:V1\n", true},
      {"one more character", "device:ZT6401\n", false},
      {"another model", "device:ZT650\n", false},
      {"value longer than 31 characters", "device:" + std::string(40, 'x') + "\n", false},
      {"no device field, name anywhere", "firmware for Zt640 boards\n", true},
      {"no device field, no name", "firmware for other boards\n", false},
      {"name only after the 64th byte", std::string(64, 'x') + "ZT640", false},
      {"name after a NUL", std::string("abc\0ZT640", 9), false},
  };
  for (const Case& c : cases) EXPECT_EQ(model_matches(c.head), c.passes) << c.name;
}

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in pattern, which then holds the created directory.
    char pattern[] = "/tmp/orvik-fw-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/tmp");
    std::filesystem::create_directories(root_ + "/dev");
    ::setenv("ORVIK_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ORVIK_ROOT");
    std::filesystem::remove_all(root_);
  }

  // Puts a device path's bytes below root_, where check_firmware_image("/tmp/img") is expected to
  // find them.
  void write(const std::string& device_path, const std::string& bytes) {
    std::ofstream(root_ + device_path, std::ios::binary) << bytes;
  }

  // Header text, padding to 128 bytes with the checksum byte last, body.
  static std::string image(std::string header, const std::string& body, int sum = 0xFF) {
    // NUL padding to 127 bytes leaves the 128th for the checksum, so the body starts at
    // kImageHeaderSize.
    header.resize(kImageHeaderSize - 1, '\0');
    unsigned total = std::accumulate(header.begin(), header.end(), 0u,
                                     [](unsigned s, char c) { return s + static_cast<unsigned char>(c); });
    total = std::accumulate(body.begin(), body.end(), total,
                            [](unsigned s, char c) { return s + static_cast<unsigned char>(c); });
    // The last header byte brings the total to `sum` modulo 256: for a total of 0x1234 and sum
    // 0xFF it is (0xFF - 0x1234) & 0xFF = 0xCB, and 0x34 + 0xCB = 0xFF.
    header += static_cast<char>((sum - total) & 0xFF);
    return header + body;
  }

  std::string root_;
};

TEST_F(ImageFiles, ChecksumCoversTheWholeFileAndReasonsAreCodes) {
  // 300000 bytes span more than four 64 KiB blocks, so the sum crosses block boundaries.
  const std::string body(300000, '\x5a');  // several read blocks
  struct Case {
    const char* name;
    std::string bytes;
    int reason;
  };
  std::string sixty_four = "device:ZT640\n";
  // 63 bytes plus one balancing byte: exactly what the model test reads, with nothing after it.
  sixty_four.resize(63, 'a');
  unsigned partial = 0;
  for (char c : sixty_four) partial += static_cast<unsigned char>(c);
  sixty_four += static_cast<char>((0xFF - partial) & 0xFF);
  std::string flipped = image("device:ZT640\n", body);
  // Changing the low bit of the last byte moves the sum by one, off 0xFF.
  flipped.back() ^= 1;
  const Case cases[] = {
      {"good", image("device:ZT640\nversion:V1.0.3.2\nregion:WW\n", body), 0},
      {"64 bytes summing to 0xFF", sixty_four, 0},
      {"sum 0x00", image("device:ZT640\n", body, 0x00), kUpgradeBadChecksum},
      {"last body byte changed", flipped, kUpgradeBadChecksum},
      {"other model", image("device:ZT650\n", body), kUpgradeWrongModel},
      {"empty", "", kUpgradeNoImage},
  };
  for (const Case& c : cases) {
    write("/tmp/img", c.bytes);
    EXPECT_EQ(check_firmware_image("/tmp/img"), c.reason) << c.name;
  }
  // A file that cannot be opened gives the same reason as an empty one.
  EXPECT_EQ(check_firmware_image("/tmp/missing"), kUpgradeNoImage);
}

TEST_F(ImageFiles, VerificationStoresOnlyTheReason) {
  write("/tmp/img", image("device:ZT640\n", "body"));
  // The code file is preset with four bytes, which are read back below as an int.
  write(std::string(kUpgradeCodeFile), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(verify_firmware_image("/tmp/img"), 1);
  std::ifstream code(root_ + std::string(kUpgradeCodeFile), std::ios::binary);
  int value = 0;
  code.read(reinterpret_cast<char*>(&value), sizeof value);
  EXPECT_EQ(value, 1) << "an accepted image leaves the code alone";

  // Same image with sum 0x10: the failure reason replaces the preset code.
  write("/tmp/img", image("device:ZT640\n", "body", 0x10));
  EXPECT_EQ(verify_firmware_image("/tmp/img"), 0);
  std::ifstream again(root_ + std::string(kUpgradeCodeFile), std::ios::binary);
  again.read(reinterpret_cast<char*>(&value), sizeof value);
  EXPECT_EQ(value, kUpgradeBadChecksum);
}

TEST_F(ImageFiles, LabelsSkipTheirLabelAndAreEscaped) {
  // The version line's "\r" is cut with the line end; the quotes and slash of the region come back
  // escaped.
  write("/tmp/img", image("device:ZT640\nversion:V1.0.3.2\r\nregion:\"EU\"/x\n", "b"));
  auto labels = read_image_labels("/tmp/img");
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->version, "V1.0.3.2");
  EXPECT_EQ(labels->region, "\\\"EU\\\"\\/x");

  // Two lines only: "short" is no longer than the version label, and the missing third line reads
  // as "".
  write("/tmp/img", "device:ZT640\nshort\n");
  labels = read_image_labels("/tmp/img");
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->version, "");
  EXPECT_EQ(labels->region, "");
  // Only a file that cannot be opened gives nullopt.
  EXPECT_FALSE(read_image_labels("/tmp/missing"));
}

}  // namespace
}  // namespace orvik::maint
