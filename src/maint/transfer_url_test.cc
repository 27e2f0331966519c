#include "maint/transfer_url.h"

#include <gtest/gtest.h>

namespace orvik::maint {
namespace {

TEST(FtpUrl, Parts) {
  struct Case {
    const char* url;
    const char* user;
    const char* password;
    const char* host;
    const char* dir;
    const char* file;
  };
  const Case cases[] = {
      {"ftp://host/file.bin", "anonymous", "", "host", "", "file.bin"},
      {"ftp://host/a/b/file.bin", "anonymous", "", "host", "a/b", "file.bin"},
      {"ftp://me:pw@host/a/f", "me", "pw", "host", "a", "f"},
      {"ftp://me@host/f", "me", "", "host", "", "f"},
      {"ftp://host/a/f@x", "anonymous", "", "host", "a", "f@x"},
      {"ftp.example.com/f", "anonymous", "", "ftp.example.com", "", "f"},
      {"FTPhost/f", "anonymous", "", "FTPhost", "", "f"},
  };
  for (const Case& c : cases) {
    auto u = parse_ftp_url(c.url);
    ASSERT_TRUE(u) << c.url;
    EXPECT_EQ(u->user, c.user) << c.url;
    EXPECT_EQ(u->password, c.password) << c.url;
    EXPECT_EQ(u->host, c.host) << c.url;
    EXPECT_EQ(u->dir, c.dir) << c.url;
    EXPECT_EQ(u->file, c.file) << c.url;
  }
}

TEST(FtpUrl, Refused) {
  for (const char* url : {"http://host/f", "host/f", "ftp://host", "ftp://host/", "ftp://host/dir/",
                          "ftp:///f", "ftp://host/f\r\nDELE x", "ftp://us\ner@host/f"})
    EXPECT_FALSE(parse_ftp_url(url)) << url;
}

TEST(UrlForDisplay, PasswordReplaced) {
  EXPECT_EQ(url_for_display("ftp://me:secret@host/a/f"), "ftp://me:***@host/a/f");
  EXPECT_EQ(url_for_display("https://me:s:e@c@host:8443/x"), "https://me:***@host:8443/x");
  EXPECT_EQ(url_for_display("ftp://me@host/f"), "ftp://me@host/f");
  EXPECT_EQ(url_for_display("https://host:443/a@b"), "https://host:443/a@b");
  EXPECT_EQ(url_for_display("ftpuser:pw@host/f"), "ftpuser:***@host/f");
}

TEST(UrlHost, HostAndPort) {
  EXPECT_EQ(url_host("https://me:pw@updates.example.com:8443/a"), "updates.example.com");
  EXPECT_EQ(url_port("https://me:pw@updates.example.com:8443/a"), "8443");
  EXPECT_EQ(url_host("ftp://updates.example.com"), "updates.example.com");
  EXPECT_EQ(url_port("ftp://updates.example.com"), "");
  EXPECT_EQ(url_host("https://[::1]:443/"), "[::1]");
  EXPECT_EQ(url_host(""), "");
}

}  // namespace
}  // namespace orvik::maint
