#include "maint/language_online.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/config.h"
#include "maint/online_check.h"
#include "store_test_support.h"

namespace orvik::maint {
namespace {

TEST(LanguageOnline, TheVersionOfATableEntry) {
  struct Case {
    std::string_view entry, language, version;
  } const cases[] = {
      {"/zt640/ww/ZT640-V1.0.0.9NL-Language", "Dutch", "V1.0.0.9"},
      {"ZT640-V1.0.0.12PL-Language.bin", "Polish", "V1.0.0.12"},
      {"/zt640/ww/ZT640-V2.1.0.4Eng-Language", "English", "V2.1.0.4"},
      // Digits after text after "-V": from one character before the first digit.
      {"ZT640-Vx1.2GR-Language", "German", "x1.2"},
      {"ZT640-V1.0-Language", "Dutch", "V1"},
      {"ZT640-VNL-Language", "Dutch", ""},
      {"ZT640-1.0.0.9NL-Language", "Dutch", ""},
      {"ZT640-V1.0.0.9NL.bin", "Dutch", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(language_table_version(c.entry, c.language), c.version) << c.entry;
}

class LanguageCheck : public configstore::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    std::filesystem::create_directories(host("/tmp"));
    std::filesystem::create_directories(host("/dev"));
    write(std::string(kFileInfo),
          "[Major1]\r\nfile=/zt640/ww/ZT640-V1.0.2.14.img\r\nmd5=00\r\n"
          "[ZT640-Dutch-language-table]\r\nfile=/zt640/ww/ZT640-V1.0.0.9NL-Language\r\nmd5=ABCDEF\r\nsize=4096\r\n"
          "[ZT640-Polish-language-table]\r\nfile=/zt640/ww/ZT640-1.0.0.9PL.bin\r\nmd5=00\r\n");
  }
  std::string text(std::string_view path) const { return read(path).value_or("(missing)"); }
  bool exists(std::string_view path) const { return std::filesystem::exists(host(path)); }
};

TEST_F(LanguageCheck, NewerForcedOrNotAndUnusableEntries) {
  // Nothing of Dutch installed: newer.
  EXPECT_EQ(check_language_online("Dutch", false, true), 1);
  EXPECT_EQ(text(kLanguageVersionFile), "V1.0.0.9");
  EXPECT_EQ(text(kLanguageUrlFile), "/zt640/ww/ZT640-V1.0.0.9NL-Language");
  EXPECT_EQ(text(kLanguageDigestFile), "ABCDEF");
  EXPECT_EQ(text(kHaveNewLanguageFile), "1");

  // The same version installed: not newer, the marker goes.
  write("/tmp/multi_lang/language_region", "Dutch\n");
  core::config_set("New_Language", "Dutch");
  core::config_set("StringTable_NonEnglish_Ver", "V1.0.0.9");
  EXPECT_EQ(check_language_online("Dutch", false, true), 0);
  EXPECT_FALSE(exists(kHaveNewLanguageFile));

  // Forced: recorded all the same, without the marker.
  std::filesystem::remove(host(kLanguageVersionFile));
  EXPECT_EQ(check_language_online("Dutch", true, true), 1);
  EXPECT_EQ(text(kLanguageVersionFile), "V1.0.0.9");
  EXPECT_FALSE(exists(kHaveNewLanguageFile));

  // A description that did not come over verified HTTPS leaves no digest.
  EXPECT_EQ(check_language_online("Dutch", true, false), 1);
  EXPECT_FALSE(exists(kLanguageDigestFile));

  // No section, or an entry without "-V" and "-Language".
  EXPECT_EQ(check_language_online("Czech", true, true), -1);
  EXPECT_EQ(check_language_online("Polish", true, true), -1);
  // "Chinese" is not the section of "Traditional-Chinese".
  EXPECT_EQ(check_language_online("Chinese", true, true), -1);
}

}  // namespace
}  // namespace orvik::maint
