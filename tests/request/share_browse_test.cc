// Browsing the shares under "/shares": the share list, directory listings,
// downloads handed to the web server, the login the shares ask for, and the
// paths that must never lead out of a share.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "harness/sandbox.h"
#include "login_test_support.h"

namespace orvik::test {
namespace {

// The sandbox disk's first partition, as its share records name it.
constexpr std::string_view kSda1Tail = "*ORVIK_USB*Orvik    Flash Disk*07A1B2C3D4E5F601*1\n";
constexpr std::string_view kNotFoundPage = "<title>404 NOT Found</title>";
// A browser on the Internet side reaching the shares' own port.
constexpr const char* kRemoteAddress = "203.0.113.9";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

class ShareBox : public LoginBox {
 public:
  ShareBox() {
    share(0, "My Music*/Music*0*0");
    share(1, "docs*/Documents*1*0");
    share(2, "up*/..*0*0");  // resolves to the mount root's parent: never listed
    write("/tmp/mnt/sda1/Music/Live/set.mp3", "x");
    write("/tmp/mnt/sda1/Music/.hidden.mp3", "x");
    write("/tmp/mnt/sda1/Music/backup.TAR.GZ", "x");
    write("/tmp/mnt/sda1/Music/notes", "x");
    write("/tmp/mnt/sda1/Music/wide.txt", std::string("\xFF\xFEh\0i\0", 6));
    write("/tmp/mnt/sda1/Music/a;b.mp3", "x");
    write("/tmp/mnt/sda1/Music/what?.txt", "x");
    write("/tmp/mnt/sda1/Music/<b>\"q\"&'y'.txt", "x");
    // Links inside the share that lead to the other partition.
    link("../../sda2/Backup", "/tmp/mnt/sda1/Music/away");
    link("../../sda2/Backup/notes.txt", "/tmp/mnt/sda1/Music/notes-link.txt");
  }

  void share(int index, std::string_view head) {
    set("shared_usb_folder" + std::to_string(index), std::string(head) + std::string(kSda1Tail));
  }
  void link(const std::string& to, std::string_view at) const {
    EXPECT_EQ(::symlink(to.c_str(), host(at).c_str()), 0) << at;
  }

  Response lan(const std::string& path, std::optional<std::string> authorization = std::nullopt) {
    return request({.script = path,
                    .env = {{"REMOTE_ADDR", kClientA.address}, {"HTTP_AUTHORIZATION", authorization}}});
  }
  Response remote(const std::string& path, const char* agent = kUserAgent) {
    set("usb_enableHvia", "0");
    return request({.script = path,
                    .env = {{"REMOTE_ADDR", kRemoteAddress},
                            {"HTTP_HOST", "198.51.100.7:443"},
                            {"SERVER_PORT", "443"},
                            {"HTTP_USER_AGENT", agent}}});
  }
  int log_count(std::string_view text) const {
    const std::string log = file("/var/log/messages");
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

TEST(ShareList, RootListsThePresentSharesAndNothingElse) {
  ShareBox box;
  for (const char* path : {"/shares", "/shares/", "/SHARES"}) {
    Response r = box.lan(path);
    EXPECT_EQ(r.status_line, "HTTP/1.0 200 OK") << path;
    EXPECT_TRUE(r.has_header("Content-Security-Policy: sandbox")) << path;
    EXPECT_TRUE(r.has_header("X-Content-Type-Options: nosniff")) << path;
    EXPECT_TRUE(contains(r.body, "<title>192.168.1.1 - /</title>")) << path;
    EXPECT_TRUE(contains(r.body, "&lt;dir&gt; <a href=\"/shares/My Music\">My Music</a><br />")) << path;
    EXPECT_TRUE(contains(r.body, "<a href=\"/shares/docs\">docs</a>")) << path;
    EXPECT_FALSE(contains(r.body, "/shares/up")) << path;
  }
  // Without a Host header the listing names the router.
  Response r = box.request({.script = "/shares", .env = {{"HTTP_HOST", std::nullopt}}});
  EXPECT_TRUE(contains(r.body, "<h1>TARVONE Router - /</h1>"));
}

TEST(ShareList, NoShareGivesTheNoSharesLine) {
  Sandbox box;
  Response r = box.request({.script = "/shares/"});
  EXPECT_TRUE(contains(r.body, "<pre><h4><b>")) << r.body;
  // A partition that is not mounted shares nothing.
  ShareBox unplugged;
  unplugged.write("/sim/statfs", "");
  EXPECT_FALSE(contains(unplugged.lan("/shares").body, "My Music"));
}

TEST(ShareList, SharesOffOrWrongPortGiveTheNoSharesPage) {
  ShareBox box;
  box.set("usb_enableHTTP", "1");
  Response r = box.lan("/shares/My%20Music/");
  EXPECT_TRUE(contains(r.body, "<body><h4> ")) << r.body;
  box.set("usb_enableHTTP", "0");
  box.set("usb_enableHvia", "1");
  r = box.request({.script = "/shares/My%20Music/",
                   .env = {{"REMOTE_ADDR", kRemoteAddress}, {"HTTP_HOST", "198.51.100.7:443"}}});
  EXPECT_TRUE(contains(r.body, "<body><h4> ")) << r.body;
}

TEST(ShareListing, DirectoriesFirstThenFilesHiddenAndLinksLeftOut) {
  ShareBox box;
  Response r = box.lan("/shares/My%20Music/");
  ASSERT_EQ(r.status_line, "HTTP/1.0 200 OK");
  EXPECT_TRUE(contains(r.body, "<title>192.168.1.1 - /My Music/</title>"));
  EXPECT_TRUE(contains(r.body, "<pre><a href=\"/shares\">[To Parent Directory]</a><br /><br />"));
  const auto dir = r.body.find("          &lt;dir&gt; <a href=\"/shares/My Music/Live\">Live</a><br />");
  const auto file = r.body.find("              1 <a href=\"/shares/My Music/notes\">notes</a><br />");
  ASSERT_NE(dir, std::string::npos) << r.body;
  ASSERT_NE(file, std::string::npos) << r.body;
  EXPECT_LT(dir, file);
  EXPECT_FALSE(contains(r.body, "hidden"));
  EXPECT_FALSE(contains(r.body, ".keep"));
  EXPECT_FALSE(contains(r.body, "away"));
  EXPECT_FALSE(contains(r.body, "notes-link"));
  // Names are escaped for the link and for the text.
  EXPECT_TRUE(contains(r.body, "<a href=\"/shares/My Music/%3Cb%3E%22q%22%26%27y%27.txt\">"
                               "&lt;b&gt;&#34;q&#34;&#38;&#39;y&#39;.txt</a>"))
      << r.body;
  EXPECT_TRUE(contains(r.body, "<a href=\"/shares/My Music/what%3F.txt\">"));

  r = box.lan("/shares/My%20Music/Live");
  EXPECT_TRUE(contains(r.body, "<a href=\"/shares/My Music\">[To Parent Directory]</a>"));
  EXPECT_TRUE(contains(r.body, "<a href=\"/shares/My Music/Live/set.mp3\">set.mp3</a>"));
}

TEST(ShareDownload, FileIsHandedToTheWebServerWithItsType) {
  ShareBox box;
  struct Case {
    const char* path;
    const char* file;
    const char* type;
  } cases[] = {
      {"/shares/My%20Music/Demo%20Song.mp3", "/tmp/mnt/sda1/Music/Demo Song.mp3", "audio/mpeg; charset=\"gbk\""},
      {"/shares/My%20Music/backup.TAR.GZ", "/tmp/mnt/sda1/Music/backup.TAR.GZ",
       "application/x-compressed-tar; charset=\"gbk\""},
      {"/shares/My%20Music/notes", "/tmp/mnt/sda1/Music/notes", "application/octet-stream; charset=\"gbk\""},
      {"/shares/My%20Music/wide.txt", "/tmp/mnt/sda1/Music/wide.txt", "text/plain; charset=\"UTF-8\""},
      {"/shares/My%20Music/what%3F.txt", "/tmp/mnt/sda1/Music/what?.txt", "text/plain; charset=\"gbk\""},
      {"/shares/My%20Music//Live/./set.mp3", "/tmp/mnt/sda1/Music/Live/set.mp3", "audio/mpeg; charset=\"gbk\""},
  };
  for (const Case& c : cases) {
    Response r = box.lan(c.path);
    const std::string size = std::to_string(box.file(c.file).size());
    EXPECT_EQ(r.raw, std::string("DOWNLOAD:") + c.file +
                         ";HTTP/1.0 200 OK\r\nServer: uhttpd/1.0.0\r\nCache-Control: must-revalidate\r\n"
                         "Connection: close\r\nPragma: public\r\nExpires: 0\r\n"
                         "Content-Security-Policy: sandbox\r\nX-Content-Type-Options: nosniff\r\n"
                         "Content-Type: " +
                         c.type + "\r\nContent-Length: " + size + "\r\n\r\n")
        << c.path;
  }
}

TEST(ShareConfinement, PathsThatLeaveAShareGetTheBadFilePage) {
  ShareBox box;
  for (const char* path : {
           "/sharesX",
           "/shares/nosuch/",
           "/shares/up/",
           "/shares/My%20Music/%2e%2e/",
           "/shares/My%20Music/%2E%2e/Photos/holiday.jpg",
           "/shares/My%20Music/Live/..%2f..%2fPhotos",
           "/shares/My%20Music%2f..%2f..%2fsda2",
           "/shares/My%20Music/away/notes.txt",  // through a link to the other partition
           "/shares/My%20Music/a;b.mp3",         // would cut the download line
           "/shares/My%20Music/notes%0a",
           "/shares/My%20Music/nosuch.mp3",
           "/shares/my%20music/",  // share names are exact
       }) {
    Response r = box.lan(path);
    EXPECT_TRUE(contains(r.body, kNotFoundPage)) << path << "\n" << r.raw;
    EXPECT_FALSE(r.raw.starts_with("DOWNLOAD:")) << path;
  }
  // A link as the target itself gets no answer at all.
  for (const char* path : {"/shares/My%20Music/away", "/shares/My%20Music/notes-link.txt"})
    EXPECT_EQ(box.lan(path).raw, "") << path;
}

TEST(ShareLogin, AskedFromTheLanWhenSwitchedOnOrTheShareIsProtected) {
  ShareBox box;
  box.set_uptime(1000);
  box.set("usb_passwdHttp", "1");
  // A browser never seen before is challenged and remembered.
  Response r = box.lan("/shares/My%20Music/", kAdmin);
  EXPECT_EQ(r.status, 401);
  EXPECT_TRUE(contains(box.file("/tmp/access_device_list"), kDeviceA));
  // Now known: the right credentials open the share and stamp its marker.
  EXPECT_EQ(box.lan("/shares/My%20Music/").status, 401);
  EXPECT_EQ(box.lan("/shares/My%20Music/", basic("admin:wrong")).status, 401);
  r = box.lan("/shares/My%20Music/", kAdmin);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(box.file("/tmp/" + kDeviceA), "1000");
  // More than five minutes later the browser must log in again once.
  box.set_uptime(1400);
  EXPECT_EQ(box.lan("/shares/My%20Music/", kAdmin).status, 401);
  EXPECT_EQ(box.lan("/shares/My%20Music/", kAdmin).status, 200);

  // A share whose read access is "1" asks even with the switch off.
  box.set("usb_passwdHttp", "0");
  EXPECT_EQ(box.lan("/shares/docs/readme.txt").status, 401);
  EXPECT_TRUE(box.lan("/shares/My%20Music/notes").raw.starts_with("DOWNLOAD:"));
}

TEST(ShareLogin, EmptyAdministratorPasswordOpensProtectedSharesOnlyWhileItIsEmpty) {
  ShareBox box;
  box.write_code("/tmp/AUTH_nullpass", 1);
  // The flag file says empty, the password is not (set since): still asked.
  EXPECT_EQ(box.lan("/shares/docs/readme.txt").status, 401);
  box.set("http_passwd", "");
  EXPECT_TRUE(box.lan("/shares/docs/readme.txt").raw.starts_with("DOWNLOAD:/tmp/mnt/sda1/Documents/readme.txt;"));
}

TEST(ShareRemote, EachVisitIsLoggedOncePerFiveMinutes) {
  ShareBox box;
  box.set_uptime(5000);
  constexpr std::string_view kVisit = "[USB remote access] from 203.0.113.9 through HTTPS,";
  EXPECT_EQ(box.remote("/shares").status, 200);
  EXPECT_EQ(box.remote("/shares/My%20Music/").status, 200);
  EXPECT_EQ(box.log_count(kVisit), 1);
  box.set_uptime(5300);
  box.remote("/shares/My%20Music/");
  EXPECT_EQ(box.log_count(kVisit), 1);
  box.set_uptime(5301);
  box.remote("/shares/My%20Music/");
  EXPECT_EQ(box.log_count(kVisit), 2);
  box.remote("/shares/My%20Music/", "OtherBrowser/1.0");
  EXPECT_EQ(box.log_count(kVisit), 3);
  EXPECT_EQ(box.file("/tmp/remote_connect_agent"), "OtherBrowser/1.0");

  // Refusals from the Internet side are logged as such.
  box.remote("/shares/My%20Music/%2e%2e/");
  EXPECT_EQ(box.log_count("[USB remote access rejected] from 203.0.113.9 through HTTPS,"), 1);
}

}  // namespace
}  // namespace orvik::test
