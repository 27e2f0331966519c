/*
 * Tests the routing table's size and order, the login exemptions that look only at the page name,
 * the cleaning of device identifiers and the host-name test; each case table pairs an input with
 * the expected result.
 */
#include "core/entry/dispatcher.h"

#include <gtest/gtest.h>

#include "core/entry/host_classify.h"
#include "core/entry/routes.h"

namespace orvik::core {
namespace {

TEST(RoutingTable, FortyTwoRowsInOrder) {
  auto table = routing_table();
  ASSERT_EQ(table.size(), 42u);
  EXPECT_EQ(table.front().pattern, "restapi/");
  // Rows are numbered from 1, so table[10] is row 11, the row index.html reaches below; row 0
  // means nothing matched.
  EXPECT_EQ(table[10].pattern, ".htm");
  EXPECT_EQ(table.back().pattern, "debug_cloud.cgi");
  struct Case {
    const char* path;
    std::size_t row;
  };
  // x.htm under restapi/ lands on row 1 rather than the .htm row, so an earlier row wins when
  // several patterns fit.
  const Case cases[] = {
      {"/www/index.html", 11}, {"/www/foo.json", 27},   {"/www/fonts/a.woff2", 23},
      {"/www/x/common.js", 26}, {"/www/lib.min.js", 25}, {"/www/apply.cgi", 31},
      {"/www/restapi/mgmt/x.htm", 1}, {"/www/backupSMART.cgi", 36}, {"/www/nothing", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(route_number(find_route(c.path)), c.row) << c.path;
}

TEST(LoginGate, ExemptionsLookAtThePageNameOnly) {
  const UrlHandler& htm = *find_route(".htm");
  const UrlHandler& rest = *find_route("restapi/");
  const UrlHandler& css = *find_route(".css");
  struct Case {
    const char* path;
    const UrlHandler* row;
    bool gate;
  };
  // The .css row has no credential test and never gates, while an exempt name earlier in the path
  // does not exempt the page.
  const Case cases[] = {
      {"/www/index.htm", &htm, true},
      {"/www/multi_login.html", &htm, false},
      {"/www/goodbye.html", &htm, false},
      {"/www/log.htm", &htm, false},
      {"/www/FW_log.htm", &htm, true},
      {"/www/goodbye.html/x.htm", &htm, true},
      {"/www/goodbye.html/restapi/mgmt/userName", &rest, true},
      {"/www/restapi/goodbye.html", &rest, true},
      {"/www/style/form.css", &css, false},
  };
  for (const auto& c : cases) EXPECT_EQ(login_gate_applies(c.path, *c.row), c.gate) << c.path;
}

TEST(DeviceId, MacAndUserAgentMadeSafe) {
  EXPECT_EQ(make_device_id("aa:bb:cc:dd:ee:ff", "Mozilla/5.0 (X11)"), "aa_bb_cc_dd_ee_ffMozilla_5_0__X11_");
  EXPECT_EQ(make_device_id("", "../../etc/passwd"), "nomac_______etc_passwd");
  EXPECT_EQ(make_device_id("", ""), "nomac_");
  // Two MAC bytes plus 400 user-agent bytes are cut to 255 in all.
  EXPECT_EQ(make_device_id("aa", std::string(400, 'x')).size(), 255u);
}

TEST(HostName, DigitsAndAtMostThreeDotsAreAddresses) {
  struct Case {
    const char* text;
    bool name;
  };
  // A colon is not a digit, so an address with a port counts as a name; an empty text does not.
  const Case cases[] = {{"192.168.1.1", false}, {"1.2.3.4.5", true}, {"192.168.1.1:80", true},
                        {"orviklogin.net", true}, {"", false},        {"10", false}};
  for (const auto& c : cases) EXPECT_EQ(is_host_name(c.text), c.name) << c.text;
}

}  // namespace
}  // namespace orvik::core
