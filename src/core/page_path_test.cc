/*
 * Checks canonical_page_path against a table of raw paths. Each case gives the expected canonical
 * form, or nullptr for a refused path. The cases cover relative names, '?' cuts, dot segments,
 * climbs out of /www and /shares, prefix look-alikes and case-insensitive share prefixes.
 */
#include "core/page_path.h"

#include <gtest/gtest.h>

namespace orvik::core {
namespace {

TEST(CanonicalPagePath, ResolvesOnceAndRefusesWhatLeavesTheWebRoot) {
  struct Case {
    const char* raw;
    const char* canonical;  // nullptr: refused
  };
  const Case cases[] = {
      {"/www/FW_log.htm", "/www/FW_log.htm"},
      {"FW_log.htm", "/www/FW_log.htm"},
      {"/FW_log.htm", "/www/FW_log.htm"},
      {"", ""},
      {"/www/", "/www/"},
      {"/www/sub/", "/www/sub/"},
      {"/www//./a//b/../FW_log.htm", "/www/a/FW_log.htm"},
      {"/www/currentsetting.htm/../FW_log.htm", "/www/FW_log.htm"},
      {"/www/FW_log.htm?goodbye.html", "/www/FW_log.htm"},
      {"/www/FW_log.htm?/../../x/", "/www/FW_log.htm"},
      {"/www/../etc/passwd", nullptr},
      {"/www/..", nullptr},
      {"../x.htm", nullptr},
      {"/../../www/x.htm", nullptr},
      {"/shares/disk/a.txt", "/shares/disk/a.txt"},
      {"/SHARES/x/../y", "/SHARES/y"},
      {"/shares/../etc/passwd", nullptr},
      {"/shares/../www/FW_log.htm", "/www/FW_log.htm"},
      {"/wwwx/FW_log.htm", "/www/wwwx/FW_log.htm"},
  };
  for (const auto& c : cases) {
    auto got = canonical_page_path(c.raw);
    SCOPED_TRACE(c.raw);
    if (!c.canonical) {
      // The streamed *got is evaluated only when the check fails, that is, only when got holds a
      // value.
      EXPECT_FALSE(got.has_value()) << *got;
    } else {
      // ASSERT ends the whole test here, so *got is never read from an empty optional.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.canonical);
    }
  }
}

}  // namespace
}  // namespace orvik::core
