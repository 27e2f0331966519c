// Logging out, as the logout page, the app and the JSON interface do it.
#include "auth/session.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/request_context.h"
#include "platform/sandbox_fixture_test.h"

namespace orvik::auth {
namespace {

// Reads a file of exactly sizeof(int) bytes as a native-endian int; a file of any other size, an
// empty one included, gives 0.
int status_code(const platform::testing::TempRoot& root, const std::string& path) {
  std::string bytes = root.read(path);
  int value = 0;
  if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

TEST(Logout, EndsTheAdministratorSessionAndNotesTheTime) {
  platform::testing::TempRoot root;
  core::request() = core::RequestContext{};  // a request without credentials
  // An uptime of 5000.42 is what the logout notice records, cut to whole seconds, as the last
  // expectation checks.
  root.write("/proc/uptime", "5000.42 10.0\n");
  root.write("/tmp/AUTH_login_ip", "192.168.1.2");
  root.write("/tmp/AUTH_login_mac", "02:11:22:33:44:55");
  root.write("/tmp/AUTH_login_dev", "br0");
  root.write("/tmp/AUTH_login_time", "4990");
  root.write("/tmp/AUTH_login_error", "ee");
  const int one = 1;
  // The flag is a raw four-byte int of 1, which logout must turn into 0 without changing the
  // file's size.
  root.write("/tmp/AUTH_no_need_auth", std::string(reinterpret_cast<const char*>(&one), 4));

  logout_with_notice();

  for (const char* emptied : {"/tmp/AUTH_login_ip", "/tmp/AUTH_login_mac", "/tmp/AUTH_login_dev",
                              "/tmp/AUTH_login_error"})
    EXPECT_EQ(root.read(emptied), "") << emptied;
  EXPECT_EQ(root.read("/tmp/AUTH_login_time"), "4990");  // the stamp stays
  EXPECT_EQ(status_code(root, "/tmp/AUTH_no_need_auth"), 0);
  EXPECT_EQ(root.read("/tmp/AUTH_no_need_auth").size(), 4u);
  EXPECT_EQ(root.read("/tmp/AUTH_logout_time"), "5000");
}

}  // namespace
}  // namespace orvik::auth
