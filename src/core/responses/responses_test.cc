/*
 * Runs each response writer into a temporary stream and compares the bytes read back, masking the
 * Date line first because it changes with the clock. The fixture clears the shared request's
 * accepted language before each test, and its root puts the files the writers use, such as the
 * login-change notice, the traffic warning message and the console, under a temporary directory.
 * The tests cover the header block's order and optional lines, the Date and Content-Language
 * texts, error pages with and without a title, the fixed redirect, no-shares and logout pages, and
 * the traffic warning text built from a file.
 */
#include "core/responses/responses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "core/request_context.h"
#include "platform/sandbox_fixture_test.h"

namespace orvik::core {
namespace {

// Captures what a writer puts on its stream.
template <typename Fn>
std::string capture(Fn&& write) {
  // The same stream is written and then read, so the flush pushes buffered output to the file and
  // the rewind moves back to its start before the first fread.
  std::FILE* f = std::tmpfile();
  write(f);
  std::fflush(f);
  std::string out;
  std::rewind(f);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// The Date line changes; everything else is fixed.
std::string without_date(std::string text) {
  // Only a fixed-width date matches, so a date in any other layout is left in place and the
  // comparison fails, which also checks the format.
  return std::regex_replace(text, std::regex("Date: [A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} "
                                             "\\d{2}:\\d{2}:\\d{2} GMT\r\n"),
                            "Date: *\r\n");
}

class Responses : public ::testing::Test {
 protected:
  // request() is shared by every test; a language left over from an earlier test would add a
  // Content-Language line to every header block.
  void SetUp() override { request().accepted_language.clear(); }
  // The writers' files are reached through root.read, root.write and root.path, so each test sees
  // only what it wrote.
  platform::testing::TempRoot root;
};

// The expected order is the status line, Server, Date, a fixed X-Frame-Options line,
// Content-Language when the request has one, the extra headers, Content-Type with a charset added,
// Connection, then the blank line; with kNoCacheHeaders X-Frame-Options appears twice.
TEST_F(Responses, HeaderBlockInOrder) {
  // "fr-CA,fr;q=0.8" gives the token "fr-CA", the text before the first comma.
  request().accepted_language = "fr-CA,fr;q=0.8";
  std::string out = capture([](std::FILE* f) {
    send_headers(f, 200, "OK", kNoCacheHeaders, "text/html");
  });
  EXPECT_EQ(without_date(out),
            "HTTP/1.0 200 OK\r\nServer: uhttpd/1.0.0\r\nDate: *\r\nX-Frame-Options:SAMEORIGIN\r\n"
            "Content-Language: fr-CA\r\n"
            "Cache-Control: no-cache\r\nPragma: no-cache\r\nExpires: 0\r\nX-Frame-Options: SAMEORIGIN\r\n"
            "Content-Type: text/html; charset=\"UTF-8\"\r\nConnection: close\r\n\r\n");
  // With no language, no extra headers and no content type, only the fixed lines remain.
  request().accepted_language.clear();
  out = capture([](std::FILE* f) { send_headers(f, 404, "Not Found", std::nullopt, std::nullopt); });
  EXPECT_EQ(without_date(out),
            "HTTP/1.0 404 Not Found\r\nServer: uhttpd/1.0.0\r\nDate: *\r\n"
            "X-Frame-Options:SAMEORIGIN\r\nConnection: close\r\n\r\n");
}

// The text is English and in UTC whatever the process locale is; the cases include the epoch and a
// leap day.
TEST_F(Responses, DateIsEnglishUtc) {
  EXPECT_EQ(http_date(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(http_date(1797379200), "Wed, 16 Dec 2026 00:00:00 GMT");
  EXPECT_EQ(http_date(951827696), "Tue, 29 Feb 2000 12:34:56 GMT");
}

TEST_F(Responses, ContentLanguageToken) {
  struct Case {
    const char* accepted;
    const char* token;
  };
  // The token stops at a comma, a semicolon or a tab; "*" with or without a weight reads "en"; a
  // text starting with a comma or a blank gives an empty token.
  const Case cases[] = {{"de-DE,de;q=0.9", "de-DE"}, {"*", "en"}, {"*;q=0.5", "en"},
                        {",en", ""},                 {" en", ""}, {"pt-BR\tx", "pt-BR"}};
  for (const auto& c : cases) EXPECT_EQ(content_language_token(c.accepted), c.token) << c.accepted;
  std::string long_text(200, 'a');
  // A 200-character language is cut to a 127-character token.
  EXPECT_EQ(content_language_token(long_text).size(), 127u);
}

TEST_F(Responses, ErrorPageWithAndWithoutTitle) {
  std::string out = capture([](std::FILE* f) {
    send_error_page(f, 404, "Not Found", std::nullopt, "No such file.");
  });
  // The body starts after the first blank line, the end of the header block.
  std::string body = out.substr(out.find("\r\n\r\n") + 4);
  EXPECT_EQ(body,
            "<html><head><title>404 Not Found</title><link rel= \"stylesheet\" href= \"/form.css\">"
            "<meta http-equiv=\"content-type\" content='text/html; charset=UTF-8'>"
            "<style type=\"text/javascript\">classes.num.all.fontFamily = Courier; "
            "classes.num.all.fontSize = 10pt;</style></head>\n<body><h1>404 Not Found</h1>\n"
            "No such file.\n</body></html>\n");
  // A given title replaces "<code> <reason>" in the h1; the message follows it on its own line.
  out = capture([](std::FILE* f) { send_error_page(f, 400, "Bad Request", "Oops", "m"); });
  EXPECT_NE(out.find("<body><h1>Oops</h1>\nm\n</body></html>\n"), std::string::npos);
}

TEST_F(Responses, RedirectPagesVerbatim) {
  struct Case {
    RedirectTarget target;
    const char* body;
  };
  const Case cases[] = {
      {RedirectTarget::index_page,
       "<html><head>\n<script>\n\tlocation.href=\"index.htm\";\n</script>\n</head>\n"
       "<body bgcolor=\"#ffffff\">\n</body>\n</html>\n"},
      {RedirectTarget::multi_login,
       "<html><head>\n<script>\ntop/* can not remove*/.location.href=\"multi_login.html\";\n"
       "</script>\n</head>\n<body bgcolor=\"#ffffff\">\n</body>\n</html>\n"},
      {RedirectTarget::guest_multi_login,
       "<HTML><HEAD>\n<script>\ntop/* can not remove */.location.href=\"multi_guestlogin.html\";\n"
       "</script>\n</HEAD>\n<BODY bgcolor=#ffffff>\n</body>\n</html>\n"},
      {RedirectTarget::recovery_start,
       "<html><head>\n<script>\n\ttop/* can not remove */.location.href='/unauth.cgi';\n"
       "</script>\n</head>\n<body bgcolor=\"#ffffff\">\n</body>\n</html>\n"},
  };
  // Each target is answered with status 200 and its own verbatim script, including its differing
  // letter case and quoting.
  for (const auto& c : cases) {
    std::string out = capture([&](std::FILE* f) { send_redirect_page(f, c.target); });
    EXPECT_TRUE(out.starts_with("HTTP/1.0 200 OK\r\n"));
    EXPECT_EQ(out.substr(out.find("\r\n\r\n") + 4), c.body);
  }
  // The multiple-login redirect restarts the login-change notice.
  EXPECT_EQ(root.read("/tmp/AUTH_login_change"), std::string(sizeof(int), '\0'));
}

// This page writes its own header block: Content-Type comes before Cache-Control and there is no
// Date line, unlike send_headers.
TEST_F(Responses, NoSharesPageIsOneFixedBlock) {
  std::string out = capture([](std::FILE* f) { send_no_shares_page(f); });
  EXPECT_TRUE(out.starts_with(
      "HTTP/1.0 200 OK\r\nServer: uhttpd/1.0.0\r\nContent-Type: text/html; charset=\"UTF-8\"\r\n"
      "Cache-Control: no-cache\r\nConnection: close\r\nPragma: no-cache\r\nExpires: 0\r\n\r\n"
      "<html><head><title>404 NOT Found</title></head>\n<body><h4> "));
  EXPECT_TRUE(out.ends_with("\n</body></html>\n"));
}

TEST_F(Responses, LogoutWaitPage) {
  std::string out = capture([](std::FILE* f) { send_logout_wait_page(f, "goodbye.html", 3000); });
  std::string body = out.substr(out.find("\r\n\r\n") + 4);
  // The target and delay go into a setTimeout call; the text between the b tags is not checked.
  EXPECT_TRUE(body.starts_with("<HTML><HEAD>\n<script>\nsetTimeout(function(){\nlocation.href=\""
                               "goodbye.html\";\n}, 3000);</script>\n</HEAD>\n<BODY bgcolor=#ffffff>\n"
                               "<div align='center'><br /><br /><b>"));
  EXPECT_TRUE(body.ends_with("</b><br /><br /></div>\n<div align='center'><img src='/image/wait30.gif' />"
                             "</div></body>\n</html>\n"));
}

// The message file's fields are separated by '+'; missing fields read as "". Trace
// "k1+500+k3+k4+MB+k6+!": fields 1, 3, 4 and 6 are unknown keys and read "", so the fields joined
// by blanks give " 500   MB", then a blank, the empty field 6, "!" and a final ".".
TEST_F(Responses, TrafficWarningText) {
  struct Case {
    const char* file;  // nullptr: no file
    const char* text;
  };
  // Field 1, 3, 4 and 6 are language keys; unknown keys read as "".
  const Case cases[] = {
      {"a+b+c", " b    .\n"},
      {"", "Sorry,not read any string!\n"},
      {"k1+500+k3+k4+MB+k6+!", " 500   MB !.\n"},
      {nullptr, ""},
  };
  // Each round writes the message file or removes it, so a round never sees the previous round's
  // file.
  for (const auto& c : cases) {
    if (c.file) root.write("/tmp/traffic_meter/traffic_meter_warning_message", c.file);
    else std::remove((root.path() + "/tmp/traffic_meter/traffic_meter_warning_message").c_str());
    std::string out = capture([](std::FILE* f) { send_traffic_warning_page(f); });
    EXPECT_NE(out.find(std::string("<b id=message>") + c.text + "</b>"), std::string::npos)
        << (c.file ? c.file : "(none)");
    // The page ends without a newline after the closing html tag.
    EXPECT_TRUE(out.ends_with("<b>TARVONE</b></font></td></tr>\n</table>\n</body>\n</html>"));
  }
  // The round without a file writes a failure line to the console.
  EXPECT_NE(root.read("/dev/console").find(
                "fopen /tmp/traffic_meter/traffic_meter_warning_message is fail\n"),
            std::string::npos);
}

}  // namespace
}  // namespace orvik::core
