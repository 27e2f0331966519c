/*
 * Checks region_is_known by first-line text: empty text, a bare line feed and listed codes ending
 * in LF or CR LF pass, while unlisted, lowercase or three-letter codes and a missing file fail.
 */
#include "template/state/state_region.h"

#include <gtest/gtest.h>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

TEST(RegionIsKnown, FolderRegionsAndEmpty) {
  const std::pair<std::optional<std::string_view>, bool> cases[] = {
      {"", true},    {"\n", true},  {"KO\n", true}, {"US", true},          {"WW\r\n", true},
      {"XX", false}, {"ko", false}, {"KOR", false}, {std::nullopt, false},
  };
  for (const auto& [text, known] : cases) {
    SCOPED_TRACE(text ? std::string(*text) : "missing file");
    testing::TestRoot root;
    if (text) root.write("/tmp/firmware_region", *text);
    EXPECT_EQ(region_is_known(), known);
  }
}

}  // namespace
}  // namespace orvik::template_
