// Our pages through the real binary: the frame shell, the home page and the
// Internet setup form with its one-use token; and a lint of their sources
// against the function table and the English strings.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "harness/sandbox.h"
#include "template/strings/language_strings.h"
#include "template/template_processor.h"
#include "template/template_table.h"
#include "template/token_form.h"

namespace orvik::test {
namespace {

// The pages these tests cover, as the browser asks for them.
const char* const kPages[] = {"/www/start.htm", "/www/index.htm", "/www/BAS_ether.htm"};

const std::map<std::string, std::optional<std::string>> kAdmin = {
    {"HTTP_AUTHORIZATION", "Basic YWRtaW46cGFzc3dvcmQ="}};
const std::map<std::string, std::optional<std::string>> kGuest = {
    {"HTTP_AUTHORIZATION", "Basic Z3Vlc3Q6Z3Vlc3Q="}};  // guest:guest

// Credentials are honoured without the first forced prompt.
void sign_in(Sandbox& box) {
  const int honoured = 1;
  box.write("/tmp/AUTH_no_need_auth", std::string(reinterpret_cast<const char*>(&honoured), sizeof honoured));
}

std::string source(std::string_view device_path) {
  std::ifstream in(source_path(std::string(device_path).substr(1)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The token in the page's form action for `page`, "" when there is none.
std::string action_token(const std::string& body, const std::string& page) {
  std::smatch m;
  std::regex action("action=\"/apply\\.cgi\\?/" + page + " timestamp=([^\"]*)\"");
  return std::regex_search(body, m, action) ? m[1].str() : "";
}

TEST(PageSources, TagsNameBuiltFunctionsAndWordsNameEnglishStrings) {
  template_::StringTable english;
  english.add_text(source("/www/languages-en.js"));
  ASSERT_GT(english.size(), 0u);
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    std::string text = source(page);
    ASSERT_FALSE(text.empty());
    for (std::size_t at = text.find("<%"); at != std::string::npos; at = text.find("<%", at + 2)) {
      std::size_t end = text.find("%>", at + 2);
      ASSERT_NE(end, std::string::npos) << "unclosed tag at " << at;
      std::string tag = text.substr(at + 2, end + 2 - (at + 2));
      auto call = template_::parse_template_tag(tag);
      ASSERT_TRUE(call) << tag;
      EXPECT_NE(template_::find_template_function(call->name), nullptr) << tag;
    }
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
      std::size_t end = at + 1;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      std::string key = text.substr(at + 1, end - at - 1);
      EXPECT_FALSE(key.empty()) << "a '$' that the page would lose, at " << at;
      if (!key.empty()) {
        EXPECT_TRUE(english.find(key).has_value()) << "no English string " << key;
      }
    }
  }
}

TEST(Pages, RenderCompleteForTheAdministrator) {
  Sandbox box;
  sign_in(box);
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    Response r = box.request({.script = page, .env = kAdmin});
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(r.body.starts_with("<!DOCTYPE HTML PUBLIC")) << r.body.substr(0, 80);
    EXPECT_NE(r.body.find("<link rel=\"stylesheet\" href=\"/style/form.css\">"), std::string::npos);
    EXPECT_NE(r.body.find("src=/components/common.js>"), std::string::npos);
    EXPECT_EQ(r.body.find("<%"), std::string::npos);
    EXPECT_TRUE(r.body.ends_with("</html>\n"));
    EXPECT_EQ(count(r.body, "<form"), count(r.body, "</form>"));
  }
}

TEST(Pages, ShellAndHomeShowTheRouter) {
  Sandbox box;
  sign_in(box);
  box.set("wl_ssid", "Home <5>");
  box.set("lan_ipaddr", "192.168.7.1");
  Response shell = box.request({.script = "/www/adv_index.htm", .env = kAdmin});
  EXPECT_NE(shell.body.find("<span class=\"brand-model\">ZT640</span>"), std::string::npos);
  EXPECT_NE(shell.body.find("<iframe name=\"formframe\""), std::string::npos);
  EXPECT_NE(shell.body.find("href=\"BAS_ether.htm\" target=\"formframe\""), std::string::npos);

  Response home = box.request({.script = "/www/BAS_basic.htm", .env = kAdmin});
  EXPECT_NE(home.body.find("<h1>Router Status</h1>"), std::string::npos);
  EXPECT_NE(home.body.find("<div class=\"title\">&nbsp;<b>Internet</b></div>"), std::string::npos);
  EXPECT_NE(home.body.find(">Home&nbsp;&lt;5&gt;<"), std::string::npos);
  EXPECT_NE(home.body.find(">192.168.7.1<"), std::string::npos);
  EXPECT_NE(home.body.find(">V1.0.2.14<"), std::string::npos);
  // The erased record area of a new root.
  EXPECT_NE(home.body.find(">00-00-00<"), std::string::npos);
  EXPECT_NE(home.body.find(">00-00-00-00-00-00<"), std::string::npos);
}

TEST(Pages, EachRenderingOfTheSettingsFormIssuesANewToken) {
  Sandbox box;
  sign_in(box);
  box.set("wan_ipaddr", "10.0.0.2");
  box.set("wan_domain", "isp\"net");
  box.write("/tmp/87654321", "1");
  box.set("ether", "87654321");  // the token of the form's previous submission

  Response first = box.request({.script = "/www/BAS_ether.htm", .env = kAdmin});
  ASSERT_EQ(first.status, 200) << first.raw;
  std::string token = action_token(first.body, "BAS_ether.htm");
  EXPECT_TRUE(template_::is_token_form(token)) << token;
  EXPECT_EQ(box.setting("ether"), token);
  // The page's last form (Detect, posted to func.cgi) issued the latest token.
  EXPECT_NE(box.setting("wizard_detwan"), token);
  EXPECT_TRUE(template_::is_token_form(box.setting("wizard_detwan")));
  EXPECT_EQ(box.setting("timestamp"), box.setting("wizard_detwan"));
  EXPECT_FALSE(box.exists("/tmp/87654321"));
  EXPECT_NE(first.body.find("<input type=hidden name=submit_flag value=\"ether\">"), std::string::npos);
  EXPECT_NE(first.body.find("ip: \"10.0.0.2\""), std::string::npos);
  EXPECT_NE(first.body.find("domain: \"isp\\\"net\""), std::string::npos);
  EXPECT_NE(first.body.find("src=\"/help/internet_help.html\""), std::string::npos);

  Response second = box.request({.script = "/www/BAS_ether.htm", .env = kAdmin});
  std::string again = action_token(second.body, "BAS_ether.htm");
  EXPECT_TRUE(template_::is_token_form(again));
  EXPECT_NE(again, token);
  EXPECT_EQ(box.setting("ether"), again);
}

TEST(Pages, GuestsGetTheirOwnTokens) {
  Sandbox box;
  sign_in(box);
  box.set("guest_enable", "1");
  box.set("timestamp", "11111111");  // the administrator's latest token

  Response r = box.request({.script = "/www/BAS_ether.htm", .env = kGuest});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(box.setting("http_loginname"), "guest");
  std::string guest_token = action_token(r.body, "BAS_ether.htm");
  EXPECT_TRUE(template_::is_token_form(guest_token)) << guest_token;
  EXPECT_NE(guest_token, "11111111");
  EXPECT_EQ(box.setting("ether"), guest_token);
  EXPECT_EQ(box.setting("timestamp"), box.setting("wizard_detwan"));
  EXPECT_NE(box.setting("timestamp"), "11111111");
}

}  // namespace
}  // namespace orvik::test
