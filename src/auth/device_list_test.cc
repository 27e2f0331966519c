// The list of browsers that reached a protected page.
#include "auth/device_list.h"

#include <gtest/gtest.h>

#include "core/request_context.h"
#include "platform/sandbox_fixture_test.h"

namespace orvik::auth {
namespace {

TEST(DeviceList, RemembersEachBrowserOnceAndKeepsTheNewest) {
  // Each test works in its own TempRoot, whose read and write take the same /tmp paths the code
  // uses.
  platform::testing::TempRoot root;
  EXPECT_FALSE(remember_device("02_11_22_33_44_55Mozilla"));
  EXPECT_TRUE(remember_device("02_11_22_33_44_55Mozilla"));
  EXPECT_FALSE(remember_device("02_11_22_33_44_55Mozill"));  // whole lines only
  EXPECT_EQ(root.read("/tmp/access_device_list"),
            "02_11_22_33_44_55Mozilla\n02_11_22_33_44_55Mozill\n");

  // With the two earlier ids already stored, these 1024 additions pass the cap twice. The first
  // two lines give way, leaving id0 through id1023.
  for (std::size_t i = 0; i < kDeviceListMax; ++i) remember_device("id" + std::to_string(i));
  std::string list = root.read("/tmp/access_device_list");
  // One newline per line, so this counts the stored identifiers.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), static_cast<long>(kDeviceListMax));
  EXPECT_TRUE(list.starts_with("id0\n"));  // the two oldest gave way
  EXPECT_TRUE(list.ends_with("\nid1023\n"));
}

TEST(DeviceList, ForgetRemovesTheExactLineAndTheMarker) {
  platform::testing::TempRoot root;
  core::RequestContext& ctx = core::request();
  ctx.device_id = "nomac_Agent";
  ctx.device_marker_path = "/tmp/nomac_Agent";
  // Lines that hold the identifier with extra text before or after it must survive; only the exact
  // line goes.
  root.write("/tmp/access_device_list", "a\nnomac_Agent\nnomac_Agent2\nxnomac_Agent\n");
  root.write("/tmp/nomac_Agent", "1234");
  root.write("/tmp/nomac_Agent2", "1234");
  forget_device();
  EXPECT_EQ(root.read("/tmp/access_device_list"), "a\nnomac_Agent2\nxnomac_Agent\n");
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/tmp/nomac_Agent"));
  EXPECT_TRUE(std::filesystem::exists(root.path() + "/tmp/nomac_Agent2"));
  // Resetting the shared request context keeps this test's device out of later tests.
  ctx = core::RequestContext{};
}

}  // namespace
}  // namespace orvik::auth
