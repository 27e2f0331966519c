// The online firmware check and download against the real HTTPS, FTP and DNS
// peers: region folders and fallbacks, the status files, release notes, the
// digest (trusted only from verified HTTPS) and the command-line modes.
#include "maint/online_check.h"

#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "maint/firmware_writer.h"
#include "transfer/peers.h"

namespace orvik::maint {
namespace {

const std::string kHttps = "https://" + std::string(test::kPeerHost);
const std::string kFtp = "ftp://" + std::string(test::kPeerHost);
constexpr const char* kNewImage = "ZT640-V1.0.4.8.img";

std::string md5_hex(const std::string& bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::array<std::uint8_t, MD5_DIGEST_SIZE> d;
  md5_digest(&ctx, d.size(), d.data());
  std::string out;
  char hex[3];
  for (std::uint8_t b : d) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    out += hex;
  }
  return out;
}

class OnlineCheck : public test::PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    if (IsSkipped()) return;
    root().set(kHttpsServerKey, kHttps);
    root().set(kFtpServerKey, kFtp);
    root().write("/firmware_version", "V1.0.2.14\n");
    // The WAN is up: its cable is in and the WAN bridge has an address.
    root().write("/tmp/port_status", "1\n");
    root().write("/sim/interfaces", "br0 ipv4=192.168.1.1 netmask=255.255.255.0 mac=02:5a:54:64:00:01\n"
                                    "brwan ipv4=10.0.0.2 netmask=255.255.255.0 mac=02:5a:54:64:00:02\n");
    image_ = make_image("V1.0.4.8");
  }

  std::string make_image(const std::string& version) {
    const std::string out = root().host("/tmp/made.img");
    test::ProgramRun run = root().program(std::string(ORVIK_SOURCE_DIR) + "/device/tools/make-fw-image",
                                          {out, "--version", version, "--region", "WW"});
    EXPECT_EQ(run.exit_status, 0);
    std::string bytes = *root().read("/tmp/made.img");
    root().remove("/tmp/made.img");
    return bytes;
  }

  // Serves the new firmware's three files in `folder` of the peers' tree.
  void publish(const std::string& folder, const std::string& digest, const std::string& image_name = kNewImage) {
    serve("zt640/" + folder + "/fileinfo.txt",
          "[Major1]\r\nfile=/zt640/" + folder + "/" + image_name + "\r\nmd5=" + digest +
              "\r\nsize=70000\r\nr3=notes_r3\r\nr4=notes_r4\r\no8=notes_o8\r\n[Language]\r\nfile=lang.zip\r\n");
    serve("zt640/" + folder + "/stringtable.dat",
          "notes_r4=Faster <Wi-Fi>\\nand more\r\nnotes_o8=Small fixes\r\nnotes_r3=Security & stability\r\n");
    serve("zt640/" + folder + "/" + image_name, image_);
  }

  int code(std::string_view path) {
    std::optional<std::string> bytes = root().read(path);
    int value = 0;
    if (bytes && bytes->size() >= sizeof value) std::memcpy(&value, bytes->data(), sizeof value);
    return value;
  }
  std::string text(std::string_view path) { return root().read(path).value_or("(missing)"); }
  bool has(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
  }

  std::string image_;
};

TEST_F(OnlineCheck, FindsDownloadsAndVerifiesANewerImage) {
  root().write("/tmp/firmware_region", "KO\n");
  publish("kr", md5_hex(image_));

  check_for_new_firmware(false);
  EXPECT_EQ(code(kCheckStatusFile), kCheckNewer) << console();
  EXPECT_EQ(code(kControlFile), kControlFound);
  EXPECT_EQ(text(kNewVersionFile), "V1.0.4.8");
  EXPECT_EQ(text(kNewImagePathFile), "/zt640/kr/ZT640-V1.0.4.8.img");
  EXPECT_EQ(text(kNewImageDigestFile), md5_hex(image_));
  EXPECT_EQ(text(kHaveNewImageFile), "1");
  // From V1.0.2.14 to V1.0.4.8 the keys are r3= and r4= (the fourth number
  // falls, so no "o" key): their notes, in the order of the texts file.
  EXPECT_EQ(text(kReleaseNotesFile), "Faster &lt;Wi-Fi&gt;<br>nand more\nSecurity &#38; stability\n");
  EXPECT_NE(root().setting("firmware_check_time"), "");
  EXPECT_TRUE(has(console(), "Download fileinfo.txt from '" + kHttps + "/zt640/kr/fileinfo.txt' successfully!!!"));

  download_new_firmware();
  EXPECT_EQ(code(kDownloadStatusFile), kDownloadVerified) << console();
  EXPECT_EQ(code(kImageStatusFile), kImageVerified);
  EXPECT_TRUE(text("/tmp/uhttp-upgrade.img") == image_);
  EXPECT_EQ(text("/tmp/last_upgrade_method"), "FTP");
  EXPECT_FALSE(root().exists(kCheckingDigestFile));
}

TEST_F(OnlineCheck, NothingNewer) {
  image_ = make_image("V1.0.2.14");
  publish("ww", md5_hex(image_), "ZT640-V1.0.2.14.img");
  root().write(kHaveNewImageFile, "1");
  check_for_new_firmware(false);
  EXPECT_EQ(code(kCheckStatusFile), kCheckNotNewer);
  EXPECT_EQ(code(kControlFile), kControlNothingNew);
  for (std::string_view f : {kHaveNewImageFile, kNewVersionFile, kNewImagePathFile, kNewImageDigestFile}) {
    EXPECT_FALSE(root().exists(f)) << f;
  }
}

TEST_F(OnlineCheck, FolderFallbacks) {
  struct Case {
    const char* name;
    const char* region;            // /tmp/firmware_region, "" for none
    const char* https_folder;      // where HTTPS finds the files, "" nowhere
    const char* ftp_folder;        // where FTP finds them, "" nowhere
    const char* image_path;        // /tmp/auto_url after the check
    std::vector<const char*> logs;  // console lines, in order
    bool digest_trusted;
  };
  const Case cases[] = {
      {"region folder by HTTPS", "KO", "kr", "", "/zt640/kr/" "ZT640-V1.0.4.8.img", {}, true},
      {"unknown region: ww only", "XX", "ww", "", "/zt640/ww/ZT640-V1.0.4.8.img", {}, true},
      {"HTTPS in ww names the region folder", "KO", "ww", "", "/zt640/kr/ZT640-V1.0.4.8.img",
       {"Download fileinfo.txt from '" "https://updates.orvik.test/zt640/kr/fileinfo.txt' failed twice",
        "Try 'ww' folder by HTTPS"},
       true},
      {"FTP in ww: the digest is not trusted", "KO", "", "ww", "/zt640/ww/ZT640-V1.0.4.8.img",
       {"Downloaded fileinfo.txt by HTTPS failed. Try FTP", "Try 'ww' folder by FTP",
        "Download fileinfo.txt from 'ftp://updates.orvik.test/zt640/ww/fileinfo.txt' successfully!!!"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(files_ + "/zt640");
    root().remove(kNewImageDigestFile);
    root().write("/tmp/firmware_region", c.region);
    // The peers serve one tree over both protocols: a folder served "by
    // HTTPS only" is one whose HTTPS base points at it while FTP's does not.
    const std::string folder = *c.https_folder ? c.https_folder : c.ftp_folder;
    publish(folder, md5_hex(image_));
    root().set(kHttpsServerKey, *c.https_folder ? kHttps : kHttps + "/_status/404");
    root().set(kFtpServerKey, *c.ftp_folder ? kFtp : "ftp://nohost.orvik.test");
    check_for_new_firmware(false);
    EXPECT_EQ(code(kCheckStatusFile), kCheckNewer) << console();
    EXPECT_EQ(text(kNewImagePathFile), c.image_path);
    std::size_t at = 0;
    const std::string log = console();
    for (const char* line : c.logs) {
      std::size_t found = log.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << log;
      if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(root().exists(kNewImageDigestFile), c.digest_trusted);
    if (!c.digest_trusted) {
      // The image may be downloaded, but never without a trusted digest.
      download_new_firmware();
      EXPECT_EQ(code(kDownloadStatusFile), kDownloadRejected);
      EXPECT_EQ(code(kImageStatusFile), kImageDigestMismatch);
      EXPECT_FALSE(root().exists("/tmp/uhttp-upgrade.img"));
    }
  }
}

TEST_F(OnlineCheck, FailedChecksAndDownloads) {
  // No file description anywhere.
  root().set(kHttpsServerKey, kHttps + "/_status/404");
  root().set(kFtpServerKey, "ftp://nohost.orvik.test");
  check_for_new_firmware(false);
  EXPECT_EQ(code(kCheckStatusFile), kCheckNoFile);
  EXPECT_EQ(code(kControlFile), kControlNoFile);
  EXPECT_TRUE(has(console(), "Download fileinfo.txt failed for all methods"));

  // An image name without "-V".
  root().set(kHttpsServerKey, kHttps);
  publish("ww", md5_hex(image_), "ZT640-1.0.4.8.bin");
  check_for_new_firmware(false);
  EXPECT_EQ(code(kCheckStatusFile), kCheckUnusable);
  EXPECT_EQ(code(kControlFile), kControlUnusable);

  // A digest that does not match (lower case never does) deletes the image.
  for (const std::string& digest : {std::string(32, '0'), [&] {
         std::string d = md5_hex(image_);
         for (char& ch : d) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
         return d;
       }()}) {
    publish("ww", digest);
    check_for_new_firmware(false);
    ASSERT_EQ(code(kCheckStatusFile), kCheckNewer);
    download_new_firmware();
    EXPECT_EQ(code(kDownloadStatusFile), kDownloadRejected) << digest;
    EXPECT_EQ(code(kImageStatusFile), kImageDigestMismatch);
    EXPECT_FALSE(root().exists("/tmp/uhttp-upgrade.img"));
    EXPECT_FALSE(root().exists(kCheckingDigestFile));
  }

  // The image is gone from the server after the check.
  publish("ww", md5_hex(image_));
  check_for_new_firmware(false);
  std::filesystem::remove(files_ + "/zt640/ww/" + kNewImage);
  download_new_firmware();
  EXPECT_EQ(code(kDownloadStatusFile), kDownloadFailed);
  EXPECT_EQ(code(kImageStatusFile), kImageFetchFailed);
  EXPECT_FALSE(root().exists("/tmp/uhttp-upgrade.img"));
  EXPECT_FALSE(root().exists(kCheckingDigestFile));

  // No Internet connection: nothing is fetched.
  publish("ww", md5_hex(image_));
  check_for_new_firmware(false);
  root().remove("/tmp/port_status");
  download_new_firmware();
  EXPECT_EQ(code(kDownloadStatusFile), kDownloadNoInternet);
  EXPECT_EQ(code(kImageStatusFile), kImageFetchFailed);
  EXPECT_FALSE(root().exists(kCheckingDigestFile));
}

TEST_F(OnlineCheck, TheBackgroundWriteTakesOnlyTheVerifiedDownload) {
  publish("ww", md5_hex(image_));
  check_for_new_firmware(false);
  download_new_firmware();
  ASSERT_EQ(code(kImageStatusFile), kImageVerified) << console();
  // Someone replaces the verified image with another valid one.
  root().write("/tmp/uhttp-upgrade.img", make_image("V1.0.9.9"));
  write_downloaded_image();
  EXPECT_EQ(code("/tmp/uhttp-fin"), 10004) << console();
  EXPECT_FALSE(root().exists("/tmp/uhttp-upgrade.img"));
  EXPECT_TRUE(has(console(), "The image was not verified by the download, it is not written!"));
}

// The command line: -c checks in the background; -i installs only an
// important update that the same run downloaded and verified.
TEST_F(OnlineCheck, CommandLine) {
  auto wait_for = [&](auto done) {
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return done();
  };
  publish("ww", md5_hex(image_));
  test::ProgramRun run = root().cli({"-c"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(wait_for([&] { return code(kControlFile) == kControlFound; })) << console();
  EXPECT_EQ(text(kNewVersionFile), "V1.0.4.8");

  // Not agreed: nothing at all.
  root().set("agree_auto_up_TC", "0");
  root().cli({"-i"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(has(console(), "FW checking once a week"));

  // Agreed, but not important (only the fourth number rises).
  root().set("agree_auto_up_TC", "1");
  image_ = make_image("V1.0.2.20");
  publish("ww", md5_hex(image_), "ZT640-V1.0.2.20.img");
  root().cli({"-i"});
  EXPECT_TRUE(wait_for([&] { return code(kCheckStatusFile) == kCheckNewer; })) << console();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(root().exists("/tmp/uhttp-upgrade.img"));

  // Agreed and important: downloaded, verified and written.
  image_ = make_image("V1.0.4.8");
  std::filesystem::remove_all(files_ + "/zt640");
  publish("ww", md5_hex(image_));
  root().cli({"-i"});
  EXPECT_TRUE(wait_for([&] { return code(kImageStatusFile) == kImageVerified; })) << console();
  EXPECT_TRUE(wait_for([&] { return has(console(), "Writing Image"); })) << console();
}

}  // namespace
}  // namespace orvik::maint
