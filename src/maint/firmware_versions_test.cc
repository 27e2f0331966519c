#include "maint/firmware_versions.h"

#include <gtest/gtest.h>

#include "platform/sandbox_fixture_test.h"

namespace orvik::maint {
namespace {

TEST(FirmwareVersions, Newer) {
  platform::testing::TempRoot root;  // the comparison logs to the console
  struct Case {
    const char* running;
    const char* candidate;
    bool newer;
  };
  const Case cases[] = {
      {"V1.0.2.86", "V1.0.2.88", true},
      {"V1.0.2.86", "V1.0.2.86", false},
      {"V1.0.2.99", "V1.0.3", true},
      {"V1.0.2.88", "V1.0.2.88-beta", false},
      {"V1.0.2", "V1.0.2.5", true},
      {"V1.0.2.88", "V1.0.2.9", false},    // numbers, not text
      {"V1.0.2.88", "V1.0.2_89", true},    // '_' and '-' separate like '.'
      {"V1.0.2.88", "V1.0.2x99", false},   // any other character ends the version
      {"V1.0.2.88", "", false},
      {"", "V0.0.0.1", true},
      {"V1.0.2.88", "V99999999999999999999999.0", true},  // no overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(version_is_newer(c.running, c.candidate), c.newer) << c.running << " -> " << c.candidate;
  }
}

TEST(FirmwareVersions, Important) {
  struct Case {
    const char* running;
    const char* candidate;
    bool important;
  };
  const Case cases[] = {
      {"V1.0.2.86", "V1.0.2.88", false},  // only the fourth number
      {"V1.0.2.86", "V1.0.3.1", true},
      {"V1.0.2.86", "V1.1.0.0", true},
      {"V1.0.2.86", "v2.0.0.0", true},
      {"V1.0.2.86", "V0.9.9.9", true},    // a greater second number counts alone
      {"V1.0.2.86", "V1.0", false},       // fewer than three parts
      {"V1.0.2.86", "V1", false},         // no '.'
      {"", "V1.0.3", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(important_update(c.running, c.candidate), c.important) << c.running << " -> " << c.candidate;
  }
}

TEST(FirmwareVersions, ReleaseNoteKeys) {
  using Keys = std::vector<std::string>;
  EXPECT_EQ(release_note_keys("V1.0.2.86", "V1.0.2.88"), (Keys{"o87=", "o88="}));
  EXPECT_EQ(release_note_keys("V1.0.2.86", "V1.1.0.2"), (Keys{"c1="}));
  EXPECT_EQ(release_note_keys("V1.0.2.86", "V1.0.4.90"), (Keys{"o87=", "o88=", "o89=", "o90=", "r3=", "r4="}));
  EXPECT_EQ(release_note_keys("V1.0.2.86", "V1.0.2.86"), Keys{});
  // A server's absurd version cannot make the device build millions of keys.
  EXPECT_LE(release_note_keys("V1.0.0.0", "V1.0.0.4000000000").size(), 256u);
}

TEST(FirmwareVersions, DisplayKeepsOnlyVersionCharacters) {
  EXPECT_EQ(display_version("V1.0.2.88"), "V1.0.2.88");
  EXPECT_EQ(display_version("V1.0<script>alert(1)</script>"), "V1.0scriptalert1script");
  EXPECT_EQ(display_version("V1.0.2_beta-1\"'&"), "V1.0.2_beta-1");
}

}  // namespace
}  // namespace orvik::maint
