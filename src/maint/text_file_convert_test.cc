#include "maint/text_file_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sandbox_fixture_test.h"

namespace orvik::maint {
namespace {

using std::string_literals::operator""s;

TEST(NormalizeTextFile, Conversions) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  std::string big_le = "\xff\xfe"s;
  std::string big_text;
  for (int i = 0; i < 5000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    big_le += std::string{c, '\0'};
    big_text += c;
  }
  const Case cases[] = {
      {"little endian", "\xff\xfe\x41\x00\x42\x00"s, "AB"},
      {"big endian", "\xfe\xff\x00\x41\x00\x42"s, "AB"},
      {"no byte-order mark", "plain\x00text"s, "plain\x00text"s},
      {"one byte", "A", "A"},
      {"empty", "", ""},
      {"spanning several blocks", big_le, big_text},
  };
  for (const Case& c : cases) {
    platform::testing::TempRoot root;
    root.write("/tmp/fileinfo.txt", c.before);
    EXPECT_TRUE(normalize_text_file("/tmp/fileinfo.txt")) << c.what;
    EXPECT_EQ(root.read("/tmp/fileinfo.txt"), c.after) << c.what;
    EXPECT_FALSE(std::filesystem::exists(root.path() + std::string(kConvertTempFile))) << c.what;
  }
}

TEST(NormalizeTextFile, AbsentAndUnreadable) {
  platform::testing::TempRoot root;
  EXPECT_TRUE(normalize_text_file(""));
  EXPECT_FALSE(normalize_text_file("/tmp/missing"));
  EXPECT_FALSE(normalize_text_file("/../outside"));
  // The temporary file cannot be made: the original stays as it was.
  root.write("/tmp/t", "\xff\xfe\x41\x00"s);
  std::filesystem::create_directories(root.path() + std::string(kConvertTempFile) + "/x");
  EXPECT_FALSE(normalize_text_file("/tmp/t"));
  EXPECT_EQ(root.read("/tmp/t"), "\xff\xfe\x41\x00"s);
}

}  // namespace
}  // namespace orvik::maint
