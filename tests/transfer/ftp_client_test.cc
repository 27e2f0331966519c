// The FTP client against a real server (pyftpdlib, tests/peers/ftp_server.py)
// whose users misbehave on purpose.
#include "maint/ftp_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "maint/update_host.h"
#include "transfer/peers.h"

namespace orvik::maint {
namespace {

using test::Captured;
using test::capture_stderr;

const std::string kHost(test::kPeerHost);

std::string pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
  return s;
}

std::vector<int> heard;
void hear(int percent) { heard.push_back(percent); }

class FtpDownload : public test::PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    if (IsSkipped()) return;
    serve("top.bin", pattern(10000));
    serve("a/b/deep.bin", pattern(70000));
  }
  Captured download(const std::string& url, std::uint64_t cap = 1 << 20) {
    return capture_stderr([&] { return ftp_download(url, "/tmp/got", nullptr, cap); });
  }
  bool has_line(const std::string& log, const std::string& line) {
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
  }
};

TEST_F(FtpDownload, LoginsPathsAndDataModes) {
  struct Case {
    std::string url;
    std::string file;
    std::vector<std::string> sent;      // command lines the server must see
    std::vector<std::string> not_sent;  // and must not
  };
  const std::string host = kHost;
  const Case cases[] = {
      {"ftp://" + host + "/top.bin", "top.bin", {"USER anonymous", "PASS ", "TYPE I", "PASV", "RETR top.bin", "QUIT"},
       {"CWD", "PORT"}},
      {"ftp://" + host + "/a/b/deep.bin", "a/b/deep.bin", {"CWD a/b", "SIZE deep.bin", "RETR deep.bin"}, {}},
      {"ftp://orvik:secret@" + host + "/a/b/deep.bin", "a/b/deep.bin", {"USER orvik", "PASS secret"}, {}},
      {"ftp://solo@" + host + "/top.bin", "top.bin", {"USER solo", "PASS "}, {}},
      {"ftp://quick:secret@" + host + "/top.bin", "top.bin", {"USER quick"}, {"PASS", "PASS secret"}},
      {"ftp://nopasv:secret@" + host + "/top.bin", "top.bin", {"PASV", "RETR top.bin"}, {}},
      {"ftp://farpasv:secret@" + host + "/top.bin", "top.bin", {"PASV"}, {"PORT"}},
      {"ftp://bigpasv:secret@" + host + "/top.bin", "top.bin", {"PASV"}, {}},
      {"ftp://nosize:secret@" + host + "/a/b/deep.bin", "a/b/deep.bin", {"SIZE deep.bin"}, {}},
  };
  for (const Case& c : cases) {
    std::size_t before = peer_log("ftp").size();
    Captured got = download(c.url);
    std::string log = peer_log("ftp").substr(before);
    EXPECT_TRUE(got.ok) << c.url << "\n" << log << console();
    EXPECT_EQ(root().read("/tmp/got"), test::read_file(files_ + "/" + c.file)) << c.url;
    for (const std::string& line : c.sent) EXPECT_TRUE(has_line(log, line)) << c.url << ": " << line << "\n" << log;
    for (const std::string& line : c.not_sent) EXPECT_FALSE(has_line(log, line)) << c.url << ": " << line;
  }
  // Refused PASV, and PASV numbers above 255, end in active mode.
  std::string log = peer_log("ftp");
  std::size_t ports = 0;
  for (std::size_t at = 0; (at = log.find("\nPORT 127,0,0,1,", at)) != std::string::npos; ++at) ++ports;
  EXPECT_EQ(ports, 2u) << log;
}

TEST_F(FtpDownload, ProgressDisplay) {
  heard.clear();
  Captured known = capture_stderr(
      [&] { return ftp_download("ftp://orvik:secret@" + kHost + "/a/b/deep.bin", "/tmp/got", hear, 1 << 20); });
  ASSERT_TRUE(known.ok);
  EXPECT_TRUE(known.err.starts_with("ftp://orvik:***@" + kHost + "/a/b/deep.bin (68K)\ndeep.bin")) << known.err;
  EXPECT_NE(known.err.find("[#########################]      68K |"), std::string::npos) << known.err;
  EXPECT_NE(known.err.find("\n70000 bytes transferred in "), std::string::npos) << known.err;
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard.front(), 0);
  EXPECT_EQ(heard.back(), 100);
  EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));

  Captured unknown = download("ftp://nosize:secret@" + kHost + "/a/b/deep.bin");
  ASSERT_TRUE(unknown.ok);
  EXPECT_NE(unknown.err.find("(unknown size)\ndeep.bin                 [+]       0K"), std::string::npos)
      << unknown.err;
  for (const char* spin : {"[-]", "[\\]", "[|]", "[/]"}) EXPECT_NE(unknown.err.find(spin), std::string::npos) << spin;

  // A server that sends four times what it announced: the bar stays at 25.
  heard.clear();
  Captured liar = capture_stderr(
      [&] { return ftp_download("ftp://liar:secret@" + kHost + "/a/b/deep.bin", "/tmp/got", hear, 1 << 20); });
  ASSERT_TRUE(liar.ok);
  EXPECT_NE(liar.err.find("(17K)"), std::string::npos) << liar.err;
  EXPECT_EQ(liar.err.find("##########################"), std::string::npos);
  EXPECT_LE(*std::max_element(heard.begin(), heard.end()), 100);
  // No password reaches the display or the console.
  EXPECT_EQ((known.err + unknown.err + liar.err + console()).find("secret"), std::string::npos);
}

TEST_F(FtpDownload, FailuresLeaveNoFile) {
  struct Case {
    std::string url;
    std::uint64_t cap;
    std::vector<std::string> sent;
    std::vector<std::string> not_sent;
    const char* console;
  };
  const std::string host = kHost;
  const Case cases[] = {
      // RETR answered 550: QUIT.
      {"ftp://" + host + "/missing.bin", 1 << 20, {"RETR missing.bin", "QUIT"}, {}, nullptr},
      {"ftp://" + host + "/nodir/top.bin", 1 << 20, {"CWD nodir", "QUIT"}, {"RETR top.bin"}, nullptr},
      {"ftp://orvik:wrong@" + host + "/top.bin", 1 << 20, {"PASS wrong"}, {"TYPE I"}, nullptr},
      // Announced size above the cap: not even asked for.
      {"ftp://" + host + "/a/b/deep.bin", 1000, {"SIZE deep.bin", "QUIT"}, {"RETR deep.bin"},
       "Download stopped: more than 1000 bytes"},
      // Announced below the cap, but more arrives; and no size at all.
      {"ftp://liar:secret@" + host + "/a/b/deep.bin", 30000, {"RETR deep.bin"}, {},
       "Download stopped: more than 30000 bytes"},
      {"ftp://nosize:secret@" + host + "/a/b/deep.bin", 30000, {"RETR deep.bin"}, {},
       "Download stopped: more than 30000 bytes"},
      {"ftp://nohost.orvik.test/top.bin", 1 << 20, {}, {"USER anonymous"},
       "Can't resovle the host : nohost.orvik.test IP!"},
      {"ftp://127.0.0.9/top.bin", 1 << 20, {}, {}, "Host: 127.0.0.9, Inet: 127.0.0.9\n"},
  };
  for (const Case& c : cases) {
    root().write("/tmp/got", "old");
    std::size_t before = peer_log("ftp").size();
    Captured got = download(c.url, c.cap);
    std::string log = peer_log("ftp").substr(before);
    EXPECT_FALSE(got.ok) << c.url;
    EXPECT_FALSE(root().exists("/tmp/got")) << c.url;
    for (const std::string& line : c.sent) EXPECT_TRUE(has_line(log, line)) << c.url << ": " << line << "\n" << log;
    for (const std::string& line : c.not_sent) EXPECT_FALSE(has_line(log, line)) << c.url << ": " << line;
    if (c.console) {
      EXPECT_NE(console().find(c.console), std::string::npos) << c.url << "\n" << console();
    }
  }
}

TEST_F(FtpDownload, UrlsAndDestinations) {
  EXPECT_FALSE(ftp_download("http://" + kHost + "/top.bin", "/tmp/got", nullptr, 1 << 20));
  EXPECT_FALSE(ftp_download("ftp://" + kHost + "/", "/tmp/got", nullptr, 1 << 20));
  EXPECT_FALSE(root().exists("/tmp/got"));
  EXPECT_FALSE(capture_stderr([&] { return ftp_download("ftp://" + kHost + "/top.bin", "/nodir/x/got", nullptr, 1 << 20); }).ok);
  EXPECT_NE(console().find("Can't open the output file!"), std::string::npos);

  // No destination: the file's own name in the current directory.
  char here[] = "/tmp/orvik-ftp-cwd-XXXXXX";
  ASSERT_TRUE(mkdtemp(here));
  std::string before = std::filesystem::current_path();
  std::filesystem::current_path(here);
  bool ok = capture_stderr([&] { return ftp_download("ftp://" + kHost + "/a/b/deep.bin", "", nullptr, 1 << 20); }).ok;
  std::string got = test::read_file(std::string(here) + "/deep.bin");
  std::filesystem::current_path(before);
  std::filesystem::remove_all(here);
  EXPECT_TRUE(ok);
  EXPECT_EQ(got, pattern(70000));

  EXPECT_NE(console().find("\nHost: " + kHost + ", Inet: 127.0.0.1\n"), std::string::npos) << console();
}

TEST_F(FtpDownload, ProbeAndListing) {
  EXPECT_TRUE(ftp_probe_dir(kHost, "a/b", ""));
  EXPECT_TRUE(ftp_probe_dir(kHost, "", ""));
  std::size_t before = peer_log("ftp").size();
  EXPECT_FALSE(ftp_probe_dir(kHost, "nodir", ""));
  EXPECT_TRUE(has_line(peer_log("ftp").substr(before), "QUIT"));

  // The directory is named again in LIST, so the update hosts' paths are
  // absolute.
  EXPECT_TRUE(ftp_probe_dir(kHost, "/a/b", "/tmp/listing")) << peer_log("ftp");
  std::string listing = root().read("/tmp/listing").value_or("");
  EXPECT_NE(listing.find("deep.bin"), std::string::npos) << listing;
  EXPECT_TRUE(has_line(peer_log("ftp"), "LIST /a/b"));
  EXPECT_FALSE(ftp_probe_dir(kHost, "nodir", "/tmp/listing"));
  EXPECT_FALSE(ftp_probe_dir(kHost, "a", "/nodir/x/listing"));
}

// A host that never answers the connection request (the peers' tarpit).
TEST_F(FtpDownload, ConnectGivesUpInTime) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ftp_connect("127.0.0.20").ok());
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(kFtpConnectTimeoutMs - 100));
  EXPECT_LT(waited, std::chrono::milliseconds(3 * kFtpConnectTimeoutMs));
  EXPECT_NE(console().find("\nconnect timeout\n"), std::string::npos) << console();
}

TEST_F(FtpDownload, UpdateHostReachable) {
  root().set("upgrade_ftp_server", "ftp://" + kHost);
  EXPECT_TRUE(update_host_reachable());
  root().set("upgrade_ftp_server", "ftp://127.0.0.9");
  EXPECT_FALSE(update_host_reachable());
  root().set("upgrade_ftp_server", "");
  EXPECT_EQ(update_host(), kDefaultUpdateHost);
}

}  // namespace
}  // namespace orvik::maint
