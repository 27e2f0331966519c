/*
 * Checks host_path against a temporary sandbox root, then checks that paths pass unchanged when
 * ORVIK_ROOT is unset.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sandbox_fixture_test.h"

namespace orvik::platform {
namespace {

TEST(HostPath, MapsDevicePathsUnderTheRoot) {
  testing::TempRoot root;
  const std::string& r = root.path();
  struct Case {
    const char* device;
    std::string host;  // "" means refused
  };
  // Already-normal absolute paths are only prefixed with the root; the rest are resolved first. A
  // relative path is taken from /www, so "../x" becomes "/www/../x" and then "/x", while climbing
  // above "/" gives "".
  const Case cases[] = {
      {"/tmp/x", r + "/tmp/x"},
      {"/dev/console", r + "/dev/console"},
      {"start.htm", r + "/www/start.htm"},          // relative: the web root
      {"/www/./a/../b.htm", r + "/www/b.htm"},
      {"/", r},
      {"/../etc/passwd", ""},
      {"/www/../../etc/passwd", ""},
      {"../x", r + "/x"},                            // relative to /www, still inside
      {"../../x", ""},
      // Paths that are not already normal take the resolving way.
      {"/tmp//x", r + "/tmp/x"},
      {"/tmp/x/", r + "/tmp/x"},
      {"/tmp/.hidden", r + "/tmp/.hidden"},
      {"/tmp/..x", r + "/tmp/..x"},
      {"style/form.css", r + "/www/style/form.css"},
      {"", r + "/www"},
      {"..", r},
      {".", r + "/www"},
      {".hidden", r + "/www/.hidden"},
      {"a//../../..", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host_path(c.device), c.host) << c.device;
}

TEST(HostPath, DeviceModeUsesPathsAsTheyAre) {
  // No TempRoot here, so nothing is mapped and a relative name stays relative.
  unsetenv("ORVIK_ROOT");
  EXPECT_FALSE(sandboxed());
  EXPECT_EQ(host_path("/tmp/x"), "/tmp/x");
  EXPECT_EQ(host_path("start.htm"), "start.htm");
}

}  // namespace
}  // namespace orvik::platform
