// https_download against a real HTTPS server (tests/peers/https_server.py)
// whose certificate comes from a test authority made by start-peers.
#include "maint/https_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "transfer/peers.h"

namespace orvik::maint {
namespace {

const std::string kBase = "https://" + std::string(test::kPeerHost);

class HttpsDownload : public test::PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    if (IsSkipped()) return;
    serve("zt640/ww/fileinfo.txt", "file=ZT640-V1.0.2.88.img\nmd5=0123\n");
  }
};

TEST_F(HttpsDownload, StoresTheBody) {
  for (const std::string& url : std::vector<std::string>{kBase + "/zt640/ww/fileinfo.txt", kBase + "/_redirect/zt640/ww/fileinfo.txt",
                                "https://alias." + std::string(test::kPeerHost) + "/zt640/ww/fileinfo.txt",
                                "https://127.0.0.1/zt640/ww/fileinfo.txt"}) {
    root().remove("/tmp/fileinfo.txt");
    EXPECT_TRUE(https_download(url, "/tmp/fileinfo.txt", kTextDownloadCap)) << url << "\n" << console();
    EXPECT_EQ(root().read("/tmp/fileinfo.txt"), "file=ZT640-V1.0.2.88.img\nmd5=0123\n") << url;
  }
  EXPECT_NE(console().find("[GUI CURL LOG]: url=" + kBase + "/zt640/ww/fileinfo.txt, file=/tmp/fileinfo.txt\n"),
            std::string::npos)
      << console();
}

TEST_F(HttpsDownload, FailuresLeaveNoFile) {
  struct Case {
    std::string url;
    std::uint64_t cap;
    const char* console;      // a line the failure logs, or null
    const char* not_console;  // a text it must not log, or null
  };
  const Case cases[] = {
      {kBase + "/_status/404", kTextDownloadCap, nullptr, "retcode"},
      {kBase + "/_status/500", kTextDownloadCap, "retcode=500\n", nullptr},
      {kBase + "/_redirect-http/zt640/ww/fileinfo.txt", kTextDownloadCap, "curl download failed\n", nullptr},
      {kBase + "/_redirect-loop/0", kTextDownloadCap, "curl download failed\n", nullptr},
      {"http://" + std::string(test::kPeerHost) + "/zt640/ww/fileinfo.txt", kTextDownloadCap,
       "curl download failed\n", nullptr},
      // Over the cap, announced or not.
      {kBase + "/_huge/2000000", kTextDownloadCap, "curl download failed\n", nullptr},
      {kBase + "/_stream/2000000", kTextDownloadCap, "Download stopped: more than 1048576 bytes\n", nullptr},
      {kBase + "/zt640/ww/fileinfo.txt", 10, "curl download failed\n", nullptr},
      {"https://nohost.orvik.test/x", kTextDownloadCap, "Can't resovle the host : nohost.orvik.test IP!\n",
       nullptr},
  };
  for (const Case& c : cases) {
    std::size_t before = console().size();
    root().write("/tmp/out", "old");
    EXPECT_FALSE(https_download(c.url, "/tmp/out", c.cap)) << c.url;
    EXPECT_FALSE(root().exists("/tmp/out")) << c.url;
    std::string logged = console().substr(before);
    if (c.console) {
      EXPECT_NE(logged.find(c.console), std::string::npos) << c.url << "\n" << logged;
    }
    if (c.not_console) {
      EXPECT_EQ(logged.find(c.not_console), std::string::npos) << c.url << "\n" << logged;
    }
  }
  // The redirect loop ends at the redirect cap; the plain-HTTP redirect is
  // never followed (the HTTPS peer saw only the first request).
  std::string requests = peer_log("https");
  EXPECT_EQ(requests.find("/_redirect-loop/" + std::to_string(kHttpsRedirectsMax + 1) + "\n"), std::string::npos)
      << requests;
  EXPECT_NE(requests.find("/_redirect-loop/" + std::to_string(kHttpsRedirectsMax) + "\n"), std::string::npos);
}

TEST_F(HttpsDownload, VerifiesTheServer) {
  // The certificate does not name this host (the forging DNS server maps it
  // to the same HTTPS peer).
  name_servers("nameserver 127.0.0.2\n");
  EXPECT_FALSE(https_download("https://good.forge.test/zt640/ww/fileinfo.txt", "/tmp/out", kTextDownloadCap));
  name_servers("nameserver 127.0.0.1\n");
  // Trusted certificates elsewhere, or none there.
  root().write("/etc/ssl/other.pem", test::read_file(state_ + "/ca.pem"));
  root().set("upgrade_ca_file", "/etc/ssl/other.pem");
  EXPECT_TRUE(https_download(kBase + "/zt640/ww/fileinfo.txt", "/tmp/out", kTextDownloadCap));
  root().set("upgrade_ca_file", "/etc/ssl/none.pem");
  EXPECT_FALSE(https_download(kBase + "/zt640/ww/fileinfo.txt", "/tmp/out", kTextDownloadCap));
  root().write("/etc/ssl/none.pem", "not a certificate\n");
  EXPECT_FALSE(https_download(kBase + "/zt640/ww/fileinfo.txt", "/tmp/out", kTextDownloadCap));
  EXPECT_FALSE(root().exists("/tmp/out"));
}

TEST_F(HttpsDownload, PasswordNeverLogged) {
  EXPECT_TRUE(https_download("https://me:secret@" + std::string(test::kPeerHost) + "/zt640/ww/fileinfo.txt",
                             "/tmp/out", kTextDownloadCap));
  EXPECT_NE(console().find("url=https://me:***@" + std::string(test::kPeerHost) + "/"), std::string::npos);
  EXPECT_EQ(console().find("secret"), std::string::npos);
}

// A server that stops sending ends the download by the low-speed limit; a
// host that never answers the connection request (the peers' tarpit), by
// the connect time-out.
TEST_F(HttpsDownload, GivesUpInTime) {
  struct Case {
    std::string url;
    long bound;  // seconds
  };
  const Case cases[] = {
      {kBase + "/_stall", kHttpsLowSpeedSeconds},
      {"https://127.0.0.20/zt640/ww/fileinfo.txt", kHttpsConnectTimeoutSeconds},
  };
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(https_download(c.url, "/tmp/out", kFirmwareDownloadCap)) << c.url;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2 * c.bound) << c.url;
    EXPECT_FALSE(root().exists("/tmp/out")) << c.url;
  }
}

}  // namespace
}  // namespace orvik::maint
