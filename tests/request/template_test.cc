// Pages, scripts and the progress poll through the real binary: template
// tags and `$name` words rendered after the headers.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "harness/sandbox.h"

namespace orvik::test {
namespace {

// Protected pages are asked for with the factory login admin:password,
// honoured without the first forced prompt.
const std::map<std::string, std::optional<std::string>> kAdmin = {
    {"HTTP_AUTHORIZATION", "Basic YWRtaW46cGFzc3dvcmQ="}};
void sign_in(Sandbox& box) {
  const int honoured = 1;
  box.write("/tmp/AUTH_no_need_auth", std::string(reinterpret_cast<const char*>(&honoured), sizeof honoured));
}

void write_strings(Sandbox& box) {
  box.write("/www/languages-en.js", "title=\"Router settings\";\nname_label=\"Network name\";\n");
}

TEST(TemplatePages, TagsAndLanguageWordsAreRenderedAfterTheHeaders) {
  Sandbox box;
  sign_in(box);
  write_strings(box);
  box.set("wl_ssid", "home \"net\"");
  box.set("wan_proto", "dhcp");
  box.write("/www/WLG_test.htm",
            "<title>$title</title>\n"
            "<p>$name_label: <% cfg_sed_xss(\"wl_ssid\") %></p>\n"
            "<script>var proto=\"<% cfg_get(\"wan_proto\") %>\"; var charset=\"<%lang_charset()%>\";</script>\n"
            "<% not_built_yet(\"x\") %>a $ b $unknown.\n");
  Response r = box.request({.script = "/www/WLG_test.htm", .env = kAdmin});
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.header("Content-Type").value_or(""), "text/html; charset=\"UTF-8\"");
  EXPECT_EQ(r.body,
            "<title>Router settings</title>\n"
            "<p>Network name: home &#34;net&#34;</p>\n"
            "<script>var proto=\"dhcp\"; var charset=\"UTF-8\";</script>\n"
            "a  b .\n");
}

TEST(TemplatePages, ScriptsGetLanguageWordsOnly) {
  Sandbox box;
  write_strings(box);
  box.write("/www/page_strings.js", "var t=\"$title\"; // <% cfg_get(\"wan_proto\") %>\n");
  Response r = box.request({.script = "/www/page_strings.js"});
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body, "var t=\"Router settings\"; // <% cfg_get(\"wan_proto\") %>\n");
}

TEST(TemplatePages, LargePagesStreamCompletely) {
  Sandbox box;
  box.set("lan_ipaddr", "192.168.1.1");
  std::string page, expected;
  for (int i = 0; page.size() < (1 << 20); ++i) {
    std::string filler(static_cast<std::size_t>(i % 101), '-');
    page += "<tr><td>" + filler + "<% cfg_get(\"lan_ipaddr\") %></td></tr>\n";
    expected += "<tr><td>" + filler + "192.168.1.1</td></tr>\n";
  }
  box.write("/www/big.xml", page);
  Response r = box.request({.script = "/www/big.xml"});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body.size(), expected.size());
  EXPECT_TRUE(r.body == expected);
}

TEST(TemplatePages, ProgressPollShowsTokenMarkersOnly) {
  Sandbox box;
  sign_in(box);
  box.write("/www/finish.txt", "<% is_finish() %>");
  box.write("/tmp/1234567890", "1");
  box.write("/tmp/jwt_local", "1");

  Response done = box.request({.script = "/www/finish.txt", .query = "mark=1234567890", .env = kAdmin});
  EXPECT_EQ(done.status, 200) << done.raw;
  EXPECT_EQ(done.body, "1");
  EXPECT_FALSE(box.exists("/tmp/1234567890"));

  Response again = box.request({.script = "/www/finish.txt", .query = "mark=1234567890", .env = kAdmin});
  EXPECT_EQ(again.body, "");

  Response other = box.request({.script = "/www/finish.txt", .query = "mark=jwt_local", .env = kAdmin});
  EXPECT_EQ(other.status, 200) << other.raw;
  EXPECT_EQ(other.body, "");
  EXPECT_TRUE(box.exists("/tmp/jwt_local"));
}

}  // namespace
}  // namespace orvik::test
