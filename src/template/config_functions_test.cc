/*
 * Tests the configuration template handlers through the TemplateTest fixture, which stores
 * settings, writes and reads files in the device root, and captures what a handler writes for
 * given arguments. Table tests trace each escape on values with quotes, backslashes and markup.
 * The remaining tests cover empty input, numbered lists, the band choice of the wireless
 * passphrase, the limits on storing settings, small state files, line joining in echo_file, and
 * the progress marker with its mark check.
 */
#include "template/config_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "core/text/escape.h"
#include "template/template_test_support.h"
#include "template/token_form.h"

namespace orvik::template_ {
namespace {

class ConfigFunctionsTest : public testing::TemplateTest {};

TEST_F(ConfigFunctionsTest, EachValueFunctionEscapesForItsPlace) {
  struct Case {
    const char* function;
    TemplateHandler fn;
    std::string stored;
    std::string expected;
  };
  // Expected strings are C++ literals: "a\\\"b\\c" is a\"b\c, so cfg_get put a backslash only
  // before the quote, while cfg_sed also doubled the stored backslash and escapes the slash and
  // the newline.
  const Case cases[] = {
      // The backslash is not doubled by cfg_get, and is by cfg_sed.
      {"cfg_get", cfg_get, "a\"b\\c", "a\\\"b\\c"},
      {"cfg_sed", cfg_sed, "a\"b\\c", "a\\\"b\\\\c"},
      {"cfg_get", cfg_get, "#()\"&<>'/x", "\\#\\(\\)\\\"\\&\\<\\>\\'/x"},
      {"cfg_sed", cfg_sed, "</script>\n", "\\<\\/script\\>\\n"},
      {"cfg_sed_xss", cfg_sed_xss, "<a href='x'>\\", "&lt;a href=&#39;x&#39;&gt;&#92;"},
      {"cfg_get_ssid_value", cfg_get_ssid_value, core::encode_ssid_text("my \"net\" \\`"),
       "my &#34;net&#34; &#92;`"},
      {"cfg_get_ssid_html", cfg_get_ssid_html, core::encode_ssid_text("my \"net\""),
       "my&nbsp;&#34;net&#34;"},
      {"cfg_sed_passphrase", cfg_sed_passphrase, core::encode_passphrase_text("p\"w\\d`<"),
       "p&#34;w&#92;d`&lt;"},
      {"cfg_get_length", cfg_get_length, "abc\\", "4"},
      {"cfg_get_length", cfg_get_length, "", "0"},
      {"password_convert", password_convert, "secret", "******"},
      {"cfg_get_inverse_value", cfg_get_inverse_value, "1", "0"},
      {"cfg_get_inverse_value", cfg_get_inverse_value, "0", "1"},
      {"cfg_get_inverse_value", cfg_get_inverse_value, "", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " of " + c.stored);
    set("key", c.stored);
    EXPECT_EQ(call(c.fn, {"key"}), c.expected);
  }
}

TEST_F(ConfigFunctionsTest, EmptyValuesAndMissingArgumentsWriteNothing) {
  // With an unset key or no argument at all these handlers write nothing; for cfg_list an unset
  // prefix means prefix1 is empty.
  for (TemplateHandler fn : {cfg_get, cfg_sed, cfg_sed_xss, cfg_get_ssid_value, cfg_get_ssid_html,
                             cfg_sed_passphrase, password_convert, cfg_list}) {
    EXPECT_EQ(call(fn, {"unset_key"}), "");
    EXPECT_EQ(call(fn), "");
  }
  // These are checked only without arguments, since with an unset key some of them still write
  // text, such as "0" from cfg_get_length or "1" from cfg_get_inverse_value.
  for (TemplateHandler fn : {cfg_get_inverse_value, cfg_get_length, cat_file, cat_rm_file, echo_file,
                             access_file, get_wifi_pwd}) {
    EXPECT_EQ(call(fn), "");
  }
  EXPECT_EQ(call(cfg_set, {"only_key"}), "");
  EXPECT_EQ(call(echo_set, {"only text"}), "");
  // cfg_set with a single argument stored nothing under that key.
  EXPECT_EQ(setting("only_key"), "");
}

TEST_F(ConfigFunctionsTest, ListStopsAtTheFirstMissingNumber) {
  set("forwarding1", "web 80/tcp");
  set("forwarding3", "never shown");
  // forwarding3 stays hidden while forwarding2 is unset, and the slash comes out script-escaped.
  EXPECT_EQ(call(cfg_list, {"forwarding"}), "web 80\\/tcp");
  set("forwarding2", "ssh \"22\"");
  EXPECT_EQ(call(cfg_list, {"forwarding"}), "web 80\\/tcp ssh \\\"22\\\" never shown");
}

TEST_F(ConfigFunctionsTest, WifiPasswordFollowsTheBandsSecurityType) {
  set("wl_wpa2_psk", "wpa2-24");
  set("wl_wpas_psk", "mixed-24");
  set("wla_wpa2_psk", "wpa2-5<");
  set("wla_wpas_psk", "mixed-5");
  struct Case {
    const char* band;
    const char* wl_sectype;
    const char* wla_sectype;
    const char* expected;
  };
  // A security type of "4" selects the WPA2 passphrase and any other the mixed one; the '<' of the
  // 5 GHz value comes out HTML-escaped, and misspelled bands write nothing.
  const Case cases[] = {
      {"2.4G", "4", "4", "wpa2-24"}, {"2.4G", "5", "4", "mixed-24"},
      {"5G", "4", "4", "wpa2-5&lt;"}, {"5G", "4", "1", "mixed-5"},
      {"5g", "4", "4", ""},          {"2.4", "4", "4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    set("wl_sectype", c.wl_sectype);
    set("wla_sectype", c.wla_sectype);
    EXPECT_EQ(call(get_wifi_pwd, {c.band}), c.expected);
  }
}

TEST_F(ConfigFunctionsTest, SettingsChangeOnlyAsAllowed) {
  EXPECT_EQ(call(cfg_set, {"page_key", "1"}), "");
  EXPECT_EQ(setting("page_key"), "1");

  // Only the literal administrator name, whoever is logged in.
  for (const char* name : {"Admin", "admin ", "root", ""}) {
    set("http_loginname", name);
    call(cfg_master_set, {"master_key", "set"});
    EXPECT_EQ(setting("master_key"), "") << name;
  }
  set("http_loginname", "admin");
  EXPECT_EQ(call(cfg_master_set, {"master_key", "yes"}), "");
  EXPECT_EQ(setting("master_key"), "yes");

  // Until commit the setting lives only in the working copy; the stored configuration file holds
  // page_key=1 only after commit.
  EXPECT_EQ(read("/flash/config").value_or("").find("page_key=1"), std::string::npos);
  EXPECT_EQ(call(commit), "");
  EXPECT_NE(read("/flash/config").value_or("").find("page_key=1"), std::string::npos);
}

TEST_F(ConfigFunctionsTest, SmallFiles) {
  write("/tmp/status", "first line\r\nsecond\n");
  // read_first_line drops the carriage return, so a CRLF file gives its first line without it.
  EXPECT_EQ(call(cat_file, {"/tmp/status"}), "first line");
  EXPECT_EQ(call(access_file, {"/tmp/status"}), "1");
  EXPECT_EQ(call(cat_rm_file, {"/tmp/status"}), "first line");
  EXPECT_FALSE(read("/tmp/status").has_value());
  EXPECT_EQ(call(access_file, {"/tmp/status"}), "0");
  EXPECT_EQ(call(cat_file, {"/tmp/status"}), "");

  write("/tmp/empty", "");
  EXPECT_EQ(call(cat_rm_file, {"/tmp/empty"}), "");
  EXPECT_FALSE(read("/tmp/empty").has_value());

  EXPECT_EQ(call(echo_set, {"new text", "/tmp/result"}), "");
  EXPECT_EQ(read("/tmp/result"), "new text");
  // Writing empty text leaves an empty file rather than the old content.
  EXPECT_EQ(call(echo_set, {"", "/tmp/result"}), "");
  EXPECT_EQ(read("/tmp/result"), "");

  // Paths stay inside the device root.
  EXPECT_EQ(call(access_file, {"/../../../../etc/passwd"}), "0");
}

TEST_F(ConfigFunctionsTest, EchoFileWritesEveryLineEscaped) {
  const std::string long_line(600, 'l');
  struct Case {
    std::string content;
    std::string expected;
  };
  // Traces: a blank line gives two blanks in a row; 600 characters cross the 255-character piece
  // size but stay joined without a blank; a line of exactly 255 fills the piece once before its
  // newline; a file holding only a newline gives one empty line with no separator.
  const Case cases[] = {
      {"one\r\ntwo\nthree", "one two three"},
      {"one\n\nthree\n", "one  three"},
      {"a/b \"q\" \\\n", "a\\/b \\\"q\\\" \\\\"},
      {long_line + "\n" + long_line, long_line + " " + long_line},  // long lines are not split
      {std::string(255, 'x') + "\nend", std::string(255, 'x') + " end"},
      {"\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 40));
    write("/tmp/log", c.content);
    EXPECT_EQ(call(echo_file, {"/tmp/log"}), c.expected);
  }
  EXPECT_EQ(call(echo_file, {"/tmp/missing"}), "");
}

TEST_F(ConfigFunctionsTest, ProgressMarkerIsShownAndRemovedWhenDone) {
  core::RequestContext& ctx = core::request();
  ctx.progress_mark = "1234567890";
  // A marker reading "0" is shown but kept, so later polls see it again.
  write("/tmp/1234567890", "0");
  EXPECT_EQ(call(is_finish), "0");
  EXPECT_EQ(read("/tmp/1234567890"), "0");

  write("/tmp/1234567890", "1\n");
  EXPECT_EQ(call(is_finish), "1");
  EXPECT_FALSE(read("/tmp/1234567890").has_value());
  EXPECT_EQ(call(is_finish), "");  // the second poll
}

TEST_F(ConfigFunctionsTest, OnlyTokenShapedMarksNameMarkerFiles) {
  struct Case {
    const char* mark;
    const char* file;  // the file the mark would reach, holding "1"
  };
  // Each case writes "1" to the file its mark would reach, so a read through is_finish would show
  // "1" and remove it; the checks require neither. The empty mark would reach /tmp/ itself, so no
  // file is written for it.
  const Case cases[] = {
      {"jwt_local", "/tmp/jwt_local"},
      {"1234567", "/tmp/1234567"},
      {"12345678901234567", "/tmp/12345678901234567"},
      {"1234abcd", "/tmp/1234abcd"},
      {"../tmp/12345678", "/tmp/12345678"},
      {"", "/tmp/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    bool is_file = std::string_view(c.file).back() != '/';
    if (is_file) write(c.file, "1");
    core::request().progress_mark = c.mark;
    EXPECT_FALSE(is_token_form(c.mark));
    EXPECT_EQ(call(is_finish), "");
    if (is_file) {
      EXPECT_EQ(read(c.file), "1");
    }
  }
  // Marks of 8 and 16 digits have token form, while 7 and 17 digits, letters and paths do not.
  for (const char* mark : {"12345678", "1234567890123456"}) {
    EXPECT_TRUE(is_token_form(mark)) << mark;
  }
}

}  // namespace
}  // namespace orvik::template_
