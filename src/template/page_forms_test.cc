/*
 * Tests the form header functions through the fixture's call, set and setting helpers. A table of
 * handlers and arguments is compared with expected markup, where "{T}" marks the token's place.
 * The token is read back from the settings after each call. Further tests check three things: the
 * func headers write nothing when short of arguments, the other headers fill gaps with empty
 * texts, and save and refresh share one token among several keys.
 */
#include "template/page_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "template/template_test_support.h"
#include "template/token_form.h"

namespace orvik::template_ {
namespace {

class PageFormsTest : public testing::TemplateTest {};

// `text` with every "{T}" replaced by `token`.
std::string with_token(std::string text, const std::string& token) {
  // Each pass replaces the three characters of "{T}" and searches again from the front, so every
  // occurrence gets the token.
  for (std::size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, token);
  return text;
}

// Covers every header variant plus form_submit. Every case must write all three parts, or two for
// form_submit, with the token it just issued.
TEST_F(PageFormsTest, EachHeaderWritesBodyFormAndFlagWithAFreshToken) {
  struct Case {
    const char* name;
    TemplateHandler fn;
    std::initializer_list<std::string_view> args;
    const char* expected;
  };
  const Case cases[] = {
      {"body_header", body_header, {"internet", "BAS_ether.htm", "ether"},
       "<body onLoad=\"loadvalue(); please_wait(false);\" bgcolor=#ffffff>\n"
       "<form method=\"POST\" action=\"/apply.cgi?/BAS_ether.htm timestamp={T}\" target=formframe>\n"
       "<input type=hidden name=submit_flag value=\"ether\">\n"},
      {"body_header_alt", body_header_alt, {"admin", "PWD_passwd.htm", "passwd"},
       "<body onkeydown=\"KeyDown(event);\" onLoad=\"loadvalue(); please_wait(false);\" bgcolor=#ffffff>\n"
       "<form method=\"POST\" action=\"/apply.cgi?/PWD_passwd.htm timestamp={T}\" target=formframe>\n"
       "<input type=hidden name=submit_flag value=\"passwd\">\n"},
      {"noload_header", noload_header, {"wireless", "WLG_wps.htm", "wps"},
       "<body bgcolor=#ffffff onLoad=\"please_wait(false);\">\n"
       "<form method=\"POST\" action=\"/apply.cgi?/WLG_wps.htm timestamp={T}\" target=formframe>\n"
       "<input type=hidden name=submit_flag value=\"wps\">\n"},
      {"noload_target_header", noload_target_header, {"security", "FW_email.htm", "email"},
       "<BODY onLoad=\"loadhelp('security');\" bgcolor=#ffffff>\n"
       "<FORM method=\"POST\" action=\"/apply.cgi?/FW_email.htm timestamp={T}\" target=formframe>\n"
       "<input type=hidden name=submit_flag value=\"email\">\n"},
      {"top_body_header", top_body_header, {"RST_conn_status.htm", "connect_status"},
       "<body onLoad=\"loadvalue();\">\n"
       "<form method=\"POST\" action=\"/apply.cgi?/RST_conn_status.htm timestamp={T}\">\n"
       "<input type=hidden name=submit_flag value=\"connect_status\">\n"},
      {"nohelp_header", nohelp_header, {"RST_statistic.htm", "show_statistic"},
       "<body onLoad=\"loadvalue();\" bgcolor=#ffffff>\n"
       "<form method=\"POST\" action=\"/apply.cgi?/RST_statistic.htm timestamp={T}\">\n"
       "<input type=hidden name=submit_flag value=\"show_statistic\">\n"},
      {"nobody_header", nobody_header, {"BRS_success.htm", "hijack_passwd"},
       "<body bgcolor=#ffffff>\n"
       "<form method=\"POST\" action=\"/apply.cgi?/BRS_success.htm timestamp={T}\">\n"
       "<input type=hidden name=submit_flag value=\"hijack_passwd\">\n"},
      {"func_header", func_header, {"admin", "CheckNewFW_upgrade.htm", "download_image"},
       "<body onLoad=\"loadhelp('admin'); please_wait(false);\" bgcolor=\"#ffffff\">\n"
       "<form method=\"post\" action=\"/func.cgi?/CheckNewFW_upgrade.htm timestamp={T}\">\n"
       "<input type=\"hidden\" name=\"submit_flag\" value=\"download_image\">\n"},
      {"func_header without help", func_header, {"", "CheckNewFW_upgrade.htm", "download_image"},
       "<body bgcolor=\"#ffffff\">\n"
       "<form method=\"post\" action=\"/func.cgi?/CheckNewFW_upgrade.htm timestamp={T}\">\n"
       "<input type=\"hidden\" name=\"submit_flag\" value=\"download_image\">\n"},
      {"funcLod_header", funcLod_header, {"advanced", "QOS_main.htm", "ookla_speedtest"},
       "<body onLoad=\"loadhelp('advanced');loadvalue(); please_wait(false);\" bgcolor=\"#ffffff\">\n"
       "<form method=\"post\" action=\"/func.cgi?/QOS_main.htm timestamp={T}\">\n"
       "<input type=\"hidden\" name=\"submit_flag\" value=\"ookla_speedtest\">\n"},
      {"form_submit", form_submit, {"func", "CheckNewFW_upgrade.htm", "download_confile"},
       "<form method=\"post\" action=\"/func.cgi?/CheckNewFW_upgrade.htm timestamp={T}\">\n"
       "<input type=\"hidden\" name=\"submit_flag\" value=\"download_confile\" />\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form key is the last argument in every case. It is emptied first, so the token read back
    // afterwards can only come from this call.
    std::string key(c.args.end()[-1]);
    set(key, "");
    std::string text = call(c.fn, c.args);
    std::string token = setting(key);
    // A token that fails is_token_form would make the text comparison below meaningless, so the
    // case stops here.
    ASSERT_TRUE(is_token_form(token)) << token;
    // Issuing a token also stores it under "timestamp", besides the form key.
    EXPECT_EQ(setting("timestamp"), token);
    EXPECT_EQ(text, with_token(c.expected, token));
  }
}

// Two arguments are one short for the func headers. An empty "timestamp" setting shows that no
// token was issued either.
TEST_F(PageFormsTest, FuncHeadersNeedAllThreeArgumentsOthersTakeEmptyTexts) {
  for (TemplateHandler fn : {func_header, funcLod_header}) {
    EXPECT_EQ(call(fn, {"admin", "CheckNewFW_upgrade.htm"}), "");
    EXPECT_EQ(setting("timestamp"), "");
  }
  // With one argument, top_body_header still writes all three lines. The flag value is empty, and
  // the token is read from the general "timestamp" setting, because no form key was given.
  std::string text = call(top_body_header, {"RST_conn_status.htm"});
  EXPECT_EQ(text, with_token("<body onLoad=\"loadvalue();\">\n"
                             "<form method=\"POST\" action=\"/apply.cgi?/RST_conn_status.htm timestamp={T}\">\n"
                             "<input type=hidden name=submit_flag value=\"\">\n",
                             setting("timestamp")));
}

// The first part copies one form's token to three more keys. The second part shows the
// 31-character cut, e.g. 40 sevens arrive as 31. The last part checks that refresh issues a new
// token and stores it under every named key.
TEST_F(PageFormsTest, SavedAndRefreshedTokensServeSeveralFlags) {
  call(body_header, {"internet", "BAS_ether.htm", "ether"});
  std::string token = setting("ether");
  // save_timestamp writes no page text; it only changes settings.
  EXPECT_EQ(call(save_timestamp, {"ether", "pppoe", "pptp", "l2tp"}), "");
  for (const char* key : {"pppoe", "pptp", "l2tp"}) EXPECT_EQ(setting(key), token) << key;

  set("long_value", std::string(40, '7'));
  call(save_timestamp, {"long_value", "copy"});
  EXPECT_EQ(setting("copy"), std::string(31, '7'));

  EXPECT_EQ(call(refresh_timestamp, {"open_browser_window", "browser_open", "browser_close"}), "");
  std::string refreshed = setting("open_browser_window");
  ASSERT_TRUE(is_token_form(refreshed));
  // The refreshed token must differ from the one body_header issued earlier in this test.
  EXPECT_NE(refreshed, token);
  EXPECT_EQ(setting("timestamp"), refreshed);
  EXPECT_EQ(setting("browser_open"), refreshed);
  EXPECT_EQ(setting("browser_close"), refreshed);
}

}  // namespace
}  // namespace orvik::template_
