// The dispatcher through the real binary: routing, methods, query tokens,
// foreign requests, device-wide redirections and the page-file check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "harness/sandbox.h"

namespace orvik::test {
namespace {

namespace fs = std::filesystem;

// Pages behind the login are asked for as a signed-in administrator: the
// credentials admin:password, honoured without the first forced prompt.
constexpr const char* kAdmin = "Basic YWRtaW46cGFzc3dvcmQ=";
// Writes the native bytes of an int 1, sizeof(int) long, into the marker file.
void sign_in(Sandbox& box) {
  const int honoured = 1;
  box.write("/tmp/AUTH_no_need_auth",
            std::string(reinterpret_cast<const char*>(&honoured), sizeof honoured));
}

// Each case gets a fresh root. Going by the case comments, a row also catches names that extend
// its extension, so the first matching row decides the type.
TEST(Routing, FirstMatchingRowServesWithItsContentType) {
  struct Case {
    const char* file;
    const char* type;  // expected Content-Type value
  };
  const Case cases[] = {
      {"/www/page.html", "text/html; charset=\"UTF-8\""},          // ".htm" serves ".html"
      {"/www/data.json", "text/javascript; charset=\"UTF-8\""},    // no earlier row: ".js"
      {"/www/fonts/a.woff2", "application/octet-stream; charset=\"UTF-8\""},
      {"/www/style/x.css", "text/css; charset=\"UTF-8\""},
      {"/www/img/logo.svg", "image/svg+xml; charset=\"UTF-8\""},
      {"/www/notes.txt", "text/plain; charset=\"UTF-8\""},
  };
  for (const auto& c : cases) {
    Sandbox box;
    sign_in(box);
    box.write(c.file, "content of the file\n");
    Response r = box.request({.script = c.file, .env = {{"HTTP_AUTHORIZATION", kAdmin}}});
    SCOPED_TRACE(c.file);
    EXPECT_EQ(r.status_line, "HTTP/1.0 200 OK");
    EXPECT_EQ(r.header("Content-Type").value_or(""), c.type);
    EXPECT_TRUE(r.has_header("Cache-Control: no-cache"));
    EXPECT_TRUE(r.has_header("X-Frame-Options:SAMEORIGIN"));
    // Both spellings are expected, so the response carries two X-Frame-Options lines.
    EXPECT_TRUE(r.has_header("X-Frame-Options: SAMEORIGIN"));
    // Connection: close is the last header, followed by the blank line and the file's bytes
    // unchanged.
    EXPECT_TRUE(r.raw.ends_with("\r\nConnection: close\r\n\r\ncontent of the file\n"));
  }
}

TEST(Routing, StaticFileIsCopiedByteForByte) {
  Sandbox box;
  std::string bytes;
  // Multiplying by 7 and cutting to char runs through all 256 byte values, zero included, over
  // 70000 bytes; no login is given, since a static image needs none.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
  box.write("/www/image/big.png", bytes);
  Response r = box.request({.script = "/www/image/big.png"});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, bytes);
}

TEST(Routing, UnknownOrMissingPageIs404) {
  Sandbox box;
  sign_in(box);
  // One name matches no row and the other matches a row but has no file; both get the same 404
  // page.
  for (const char* path : {"/www/nothing.bin", "/www/missing.htm"}) {
    Response r = box.request({.script = path, .env = {{"HTTP_AUTHORIZATION", kAdmin}}});
    SCOPED_TRACE(path);
    EXPECT_EQ(r.status_line, "HTTP/1.0 404 Not Found");
    EXPECT_NE(r.body.find("<title>404 Not Found</title>"), std::string::npos);
    EXPECT_TRUE(r.body.ends_with("</body></html>\n"));
  }
}

TEST(Routing, EmptyPathOrDirectoryServesStartPage) {
  Sandbox box;
  sign_in(box);
  box.write("/www/start.htm", "START");
  // An empty path, or one ending in '/', is served the start page.
  for (const char* path : {"", "/www/", "/www/sub/"}) {
    Response r = box.request({.script = path, .env = {{"HTTP_AUTHORIZATION", kAdmin}}});
    SCOPED_TRACE(path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "START");
  }
}

TEST(PageFile, PathsLeavingTheWebRootAre404) {
  Sandbox box;
  box.write("/etc/secret.htm", "SECRET");
  box.write("/mnt/usb/www/evil.htm", "EVIL");
  fs::create_symlink(box.host("/mnt/usb/www/evil.htm"), box.host("/www/link.htm"));
  const char* paths[] = {
      "/www/../etc/secret.htm",        // dot segments
      "/www/link.htm",                 // a link to a "www" folder elsewhere
      "/mnt/usb/www/evil.htm",         // contains "www" but is not the web root
  };
  sign_in(box);
  for (const char* path : paths) {
    Response r = box.request({.script = path, .env = {{"HTTP_AUTHORIZATION", kAdmin}}});
    SCOPED_TRACE(path);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body.find("SECRET"), std::string::npos);
    EXPECT_EQ(r.body.find("EVIL"), std::string::npos);
  }
}

TEST(PageFile, OverlongNameIsRefusedNotCut) {
  Sandbox box;
  sign_in(box);
  std::map<std::string, std::optional<std::string>> admin{{"HTTP_AUTHORIZATION", kAdmin}};
  // 5 + 118 + 4 = 127 characters, a length that is still served.
  std::string name = "/www/" + std::string(118, 'a') + ".htm";  // 127 characters: served
  box.write(name, "FITS");
  EXPECT_EQ(box.request({.script = name, .env = admin}).body, "FITS");
  // At 128 characters, cutting to 127 would give the ".ht" file written next, so the 404 proves
  // the name is refused rather than shortened.
  std::string longer = "/www/" + std::string(119, 'a') + ".htm";  // cutting would reach a file
  box.write("/www/" + std::string(119, 'a') + ".ht", "CUT");
  box.write(longer, "LONG");
  EXPECT_EQ(box.request({.script = longer, .env = admin}).status, 404);
}

TEST(Methods, OnlyGetPostPutDeleteAreServed) {
  Sandbox box;
  box.write("/www/a.css", "x");
  // Methods are matched without regard to case, and a static file needs no login.
  for (const char* m : {"GET", "get", "PUT", "DELETE"}) {
    EXPECT_EQ(box.request({.method = m, .script = "/www/a.css"}).status, 200) << m;
  }
  for (const char* m : {"HEAD", "OPTIONS", "TRACE"}) {
    Response r = box.request({.method = m, .script = "/www/a.css"});
    SCOPED_TRACE(m);
    EXPECT_EQ(r.status_line, "HTTP/1.0 501 Not Implemented");
    EXPECT_NE(r.body.find("<title>501 Not Implemented</title>"), std::string::npos);
  }
}

TEST(Methods, PostChecks) {
  Sandbox box;
  box.write("/www/a.htm", "x");
  // A row without an input handler.
  Response r = box.request({.method = "POST", .script = "/www/a.htm", .body = "a=1"});
  // Without an input handler in its row, a POST is answered with 501 even though the page exists.
  EXPECT_EQ(r.status, 501);
  // A query that does not begin with '/' is refused before anything else.
  r = box.request({.method = "POST", .script = "/www/apply.cgi", .query = "x.htm", .body = "a=1"});
  EXPECT_EQ(r.status_line, "HTTP/1.0 400 Bad Request");
}

TEST(QueryTokens, EmptyTimestampIsRefusedBeforeRouting) {
  Sandbox box;
  // The script matches no row, yet the answer is 400 rather than 404, so the timestamp check runs
  // before routing.
  Response r = box.request({.script = "/www/no-such-row", .query = "/a.htm%20timestamp="});
  EXPECT_EQ(r.status, 400);
  EXPECT_NE(box.console().find("ERROR: timestamp is NULL!\n"), std::string::npos);
}

TEST(QueryTokens, SecurityQuestionsPageSendsBrowserToRecoveryStart) {
  Sandbox box;
  Response r = box.request({.script = "/www/securityquestions.cgi"});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body,
            "<html><head>\n<script>\n\ttop/* can not remove */.location.href='/unauth.cgi';\n"
            "</script>\n</head>\n<body bgcolor=\"#ffffff\">\n</body>\n</html>\n");
}

TEST(Environment, MissingVariables) {
  Sandbox box;
  // No REMOTE_ADDR: nothing at all.
  Response r = box.request({.script = "/www/a.css", .env = {{"REMOTE_ADDR", std::nullopt}}});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.raw, "");
  r = box.request({.env = {{"SCRIPT_FILENAME", std::nullopt}}});
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_EQ(r.raw, "");
  EXPECT_NE(box.console().find("No FILE name!\n"), std::string::npos);
  r = box.request({.env = {{"REQUEST_METHOD", std::nullopt}}});
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_EQ(r.raw, "");
  EXPECT_NE(box.console().find("No Request Method!\n"), std::string::npos);
}

TEST(Environment, ContentLanguageHeader) {
  struct Case {
    std::optional<std::string> accept;
    std::optional<std::string> line;  // nullopt: no Content-Language line
  };
  // The first tag before the comma is echoed, "*" becomes en, a leading space leaves an empty
  // value, and no header gives no line.
  const Case cases[] = {
      {"de-DE,de;q=0.9", "Content-Language: de-DE"},
      {"*", "Content-Language: en"},
      {" en", "Content-Language: "},
      {std::nullopt, std::nullopt},
  };
  Sandbox box;
  box.write("/www/a.css", "x");
  for (const auto& c : cases) {
    Response r = box.request({.script = "/www/a.css", .env = {{"HTTP_ACCEPT_LANGUAGE", c.accept}}});
    if (c.line) {
      EXPECT_TRUE(r.has_header(*c.line)) << r.headers;
    } else {
      EXPECT_FALSE(r.header("Content-Language")) << r.headers;
    }
  }
}

TEST(Environment, CorruptContentLengthCountsAsZero) {
  Sandbox box;
  box.write("/www/a.css", "x");
  // A negative value, trailing letters and a value too large for a long all count as zero, so the
  // PUT still succeeds.
  for (const char* len : {"-5", "12abc", "99999999999999999999"}) {
    Response r = box.request({.method = "PUT", .script = "/www/a.css", .body = "abc",
                              .content_length = len});
    EXPECT_EQ(r.status, 200) << len;
  }
}

TEST(StartUp, LanguageMarkersAreMadeOncePerBoot) {
  Sandbox box;
  box.write("/www/a.css", "x");
  box.request({.script = "/www/a.css"});
  auto status = box.read("/tmp/lang_status");
  ASSERT_TRUE(status);
  // The status file holds the raw bytes of one int.
  ASSERT_EQ(status->size(), sizeof(int));
  int value = 0;
  std::memcpy(&value, status->data(), sizeof value);
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(box.exists("/tmp/language_table_have_init"));
  EXPECT_TRUE(box.exists("/tmp/ABC_language_reboot"));
  auto first = box.journal();
  box.request({.script = "/www/a.css"});
  // The markers now exist, so the second request repeats neither shell command.
  EXPECT_EQ(box.journal(), first);  // the second request runs nothing
  std::vector<std::string> want{"shell\techo '1' > /tmp/language_table_have_init",
                                "shell\techo '1' > /tmp/ABC_language_reboot"};
  EXPECT_EQ(first, want);
}

TEST(Foreign, PagesAndProtectedRowsNeedTheRemotePort) {
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"/www/a.htm", 404},
      {"/www/apply.cgi", 404},    // reads a body and needs a login
      {"/www/unauth.cgi", 404},   // recovery pages
      {"/www/a.css", 200},        // static files stay reachable
  };
  Sandbox box;
  box.write("/www/a.htm", "PAGE");
  box.write("/www/a.css", "x");
  sign_in(box);
  // A remote address with a Host port of 8443: without remote access enabled on that port, pages
  // and protected rows are 404 while static files are still served.
  std::map<std::string, std::optional<std::string>> wan{
      {"REMOTE_ADDR", "203.0.113.9"}, {"HTTP_HOST", "10.0.0.2:8443"}, {"SERVER_ADDR", "10.0.0.2"},
      {"HTTP_AUTHORIZATION", kAdmin}};
  for (const auto& c : cases) {
    Response r = box.request({.script = c.script, .env = wan});
    EXPECT_EQ(r.status, c.status) << c.script;
  }
  // Enabling remote access on the Host's port makes the page reachable.
  box.set("remote_endis", "1");
  box.set("remote_port", "8443");
  Response r = box.request({.script = "/www/a.htm", .env = wan});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "PAGE");
}

TEST(Foreign, ForeignSoapRequestGetsNoAnswer) {
  Sandbox box;
  Response r = box.request({.method = "POST", .script = "/www/soap", .body = "<x/>",
                            .env = {{"REMOTE_ADDR", "203.0.113.9"},
                                    {"SOAP_ACTION", "urn:TARVONE-ROUTER:service:DeviceInfo:1#GetInfo"}}});
  // A SOAP request from a foreign address gets no output at all.
  EXPECT_EQ(r.raw, "");
}

TEST(Foreign, LocalhostSkipsDeviceWideSteps) {
  Sandbox box;
  box.write("/www/a.htm", "PAGE");
  box.set("wanlan_conflict", "1");
  sign_in(box);
  Response local = box.request({.script = "/www/a.htm",
                                 .env = {{"REMOTE_ADDR", "127.0.0.1"}, {"HTTP_AUTHORIZATION", kAdmin}}});
  EXPECT_EQ(local.body, "PAGE");
  // The default client, with no login, gets the WAN/LAN conflict page, while the localhost request
  // above skips it.
  Response lan = box.request({.script = "/www/a.htm"});
  EXPECT_NE(lan.body.find("BRS_wanlan_conflict.html"), std::string::npos);
}

TEST(DeviceWide, AddressConflictPages) {
  struct Case {
    const char* script;
    bool framed;
  };
  const Case cases[] = {{"/www/start.htm", true}, {"/www/index.htm", true}, {"/www/BRS_retry.htm", true},
                        {"/www/WLG_wireless.htm", false}};
  // A fresh box per case; only the start, index and retry pages are framed and set toppic to 1.
  for (const auto& c : cases) {
    Sandbox box;
    box.set("static_conflict", "1");
    Response r = box.request({.script = c.script});
    SCOPED_TRACE(c.script);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.find("<title>TARVONE Router ZT640</title>") != std::string::npos, c.framed);
    EXPECT_EQ(box.setting("toppic"), c.framed ? "1" : "0");
  }
  Sandbox box;
  box.set("static_conflict", "1");
  box.request({.script = "/www/BRS_retry.htm"});
  // The retry page also sets from_nowan_retry.
  EXPECT_EQ(box.setting("from_nowan_retry"), "1");
  box.write("/www/help.htm", "HELP");
  sign_in(box);
  // With the conflict still set, the help page is served as is.
  Response help = box.request({.script = "/www/help.htm", .env = {{"HTTP_AUTHORIZATION", kAdmin}}});
  EXPECT_EQ(help.body, "HELP");
}

TEST(DeviceWide, TrafficWarningIsShownOnce) {
  Sandbox box;
  box.write("/www/a.htm", "PAGE");
  box.write("/tmp/traffic_meter/traffic_meter_warning_message", "x+500+y+z+MB");
  box.set("dns_hijack", "1");
  box.set("endis_traffic", "1");
  box.set("traffic_warning_limit", "1");
  Response r = box.request({.script = "/www/a.htm", .env = {{"HTTP_HOST", "orviklogin.net"}}});
  EXPECT_NE(r.body.find("<b id=message>"), std::string::npos);
  EXPECT_TRUE(r.body.ends_with("</body>\n</html>"));
  // Showing the warning moves the limit from 1 to 2, so it is not shown again.
  EXPECT_EQ(box.setting("traffic_warning_limit"), "2");
  // No limit remains: interception ends and the firewall is restarted.
  EXPECT_EQ(box.setting("dns_hijack"), "0");
  auto journal = box.journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "shell\t/usr/sbin/dns-intercept > /dev/console"),
            journal.end());
  sign_in(box);
  r = box.request({.script = "/www/a.htm",
                   .env = {{"HTTP_HOST", "orviklogin.net"}, {"HTTP_AUTHORIZATION", kAdmin}}});
  EXPECT_EQ(r.body, "PAGE");
}

TEST(DeviceWide, DnsInterceptionSendsForeignNamesToChangeDomain) {
  Sandbox box;
  box.write("/www/change_domain.htm", "CHANGE");
  box.write("/www/a.htm", "PAGE");
  box.set("dns_hijack", "1");
  // While interception is on, a foreign host name gets the change-domain page instead of the one
  // asked for.
  EXPECT_EQ(box.request({.script = "/www/a.htm", .env = {{"HTTP_HOST", "example.com"}}}).body, "CHANGE");
  sign_in(box);
  EXPECT_EQ(box.request({.script = "/www/a.htm",
                         .env = {{"HTTP_HOST", "orviklogin.net"}, {"HTTP_AUTHORIZATION", kAdmin}}})
                .body,
            "PAGE");
}

TEST(DeviceWide, SetupRemembersTheFirstBrowser) {
  Sandbox box;
  box.write("/www/a.css", "x");
  box.set("hijack_process", "1");
  box.request({.script = "/www/a.css"});
  // During setup the first browser's address is recorded and also copied into quick_fastlane_dev.
  EXPECT_FALSE(box.setting("wan_remote_mac").empty());
  EXPECT_EQ(box.setting("quick_fastlane_dev"), box.setting("wan_remote_mac"));
}

TEST(Shares, RefusedSharesGetTheNoSharesPage) {
  Sandbox box;
  // A share asked for from a foreign address gets status 200 with a page titled 404 NOT Found.
  Response r = box.request({.script = "/shares/USB_Storage", .env = {{"REMOTE_ADDR", "203.0.113.9"}}});
  EXPECT_EQ(r.status_line, "HTTP/1.0 200 OK");
  EXPECT_NE(r.body.find("<title>404 NOT Found</title>"), std::string::npos);
}

}  // namespace
}  // namespace orvik::test
