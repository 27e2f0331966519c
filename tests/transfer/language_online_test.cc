// Language tables from the update hosts: the language page's check and
// download posted to func.cgi and answered by the local HTTPS and FTP peers,
// the digest (trusted only from verified HTTPS), the failures' status codes,
// and a change of language that has to download its table.
#include "maint/language_online.h"

#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "maint/online_check.h"
#include "template/strings/language_change.h"
#include "template/strings/language_flash.h"
#include "transfer/peers.h"

namespace orvik::maint {
namespace {

const std::string kHttps = "https://" + std::string(test::kPeerHost);
const std::string kFtp = "ftp://" + std::string(test::kPeerHost);
constexpr const char* kToken = "24681357";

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

class LanguageOnline : public test::PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    if (IsSkipped()) return;
    root().set(kHttpsServerKey, kHttps);
    root().set(kFtpServerKey, kFtp);
    root().write("/firmware_version", "V1.0.2.14\n");
    root().write("/tmp/port_status", "1\n");
    root().write("/sim/interfaces", "br0 ipv4=192.168.1.1 netmask=255.255.255.0 mac=02:5a:54:64:00:01\n"
                                    "brwan ipv4=10.0.0.2 netmask=255.255.255.0 mac=02:5a:54:64:00:02\n");
    root().write("/tmp/AUTH_no_need_auth", std::string("\1\0\0\0", 4));
  }

  std::string table(const std::string& language, const std::string& version) {
    const std::string out = root().host("/tmp/made.bin");
    test::ProgramRun run = root().program(std::string(ORVIK_SOURCE_DIR) + "/device/tools/make-language-table",
                                          {out, "--language", language, "--version", version});
    EXPECT_EQ(run.exit_status, 0);
    std::string bytes = *root().read("/tmp/made.bin");
    root().remove("/tmp/made.bin");
    return bytes;
  }

  // The file description with a firmware entry that is not newer and the
  // table of `language`, and the table itself, in the "ww" folder.
  void publish(const std::string& language, const std::string& abbreviation, const std::string& version,
               const std::string& bytes, const std::string& digest) {
    const std::string name = "ZT640-V" + version + abbreviation + "-Language";
    serve("zt640/ww/fileinfo.txt", "[Major1]\r\nfile=/zt640/ww/ZT640-V1.0.2.14.img\r\nmd5=" + std::string(32, '0') +
                                       "\r\nsize=1\r\n[ZT640-" + language + "-language-table]\r\nfile=/zt640/ww/" +
                                       name + "\r\nmd5=" + digest + "\r\nsize=" + std::to_string(bytes.size()) +
                                       "\r\n");
    serve("zt640/ww/" + name, bytes);
  }

  test::Response func(const std::string& flag) {
    root().set(flag, kToken);
    root().set("timestamp", kToken);
    return root().request({.method = "POST",
                           .script = "/www/func.cgi",
                           .query = std::string("/LANG_language.htm%20timestamp=") + kToken,
                           .body = "submit_flag=" + flag,
                           .content_length = std::nullopt,
                           .env = {{"REMOTE_ADDR", "192.168.1.2"},
                                   {"HTTP_AUTHORIZATION", "Basic YWRtaW46cGFzc3dvcmQ="},
                                   {"HTTP_USER_AGENT", "test"}}});
  }

  int code(std::string_view path) {
    std::optional<std::string> bytes = root().read(path);
    int value = 0;
    if (bytes && bytes->size() >= sizeof value) std::memcpy(&value, bytes->data(), sizeof value);
    return value;
  }
  std::string text(std::string_view path) { return root().read(path).value_or("(missing)"); }
  template <typename Done>
  bool wait_for(Done done) {
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return done();
  }
};

TEST_F(LanguageOnline, ThePageChecksAndDownloadsATableThroughFuncCgi) {
  // The pages show Dutch from an older table.
  root().write(std::string(template_::kReceivedTable), table("Dutch", "1.0.0.2"));
  root().set("GUI_Region_New", "Dutch");
  ASSERT_EQ(template_::install_language_table(), 1) << console();
  root().set("GUI_Region", "Dutch");
  const std::string dutch = table("Dutch", "1.0.0.9");
  publish("Dutch", "NL", "1.0.0.9", dutch, md5_hex(dutch));

  ASSERT_EQ(func("download_language_confile").status, 200);
  ASSERT_TRUE(wait_for([&] { return code(kControlFile) == kControlFound; })) << console();
  EXPECT_EQ(text(kHaveNewLanguageFile), "1");
  EXPECT_EQ(text(kLanguageVersionFile), "V1.0.0.9");
  EXPECT_EQ(text(kLanguageUrlFile), "/zt640/ww/ZT640-V1.0.0.9NL-Language");
  EXPECT_EQ(text(kLanguageDigestFile), md5_hex(dutch));

  ASSERT_EQ(func("download_language").status, 200);
  ASSERT_TRUE(wait_for([&] { return code(kImageStatusFile) == kImageVerified; })) << console();
  // The installed version is recorded last.
  ASSERT_TRUE(wait_for([&] { return root().setting("StringTable_NonEnglish_Ver") == "V1.0.0.9"; })) << console();
  EXPECT_EQ(text("/tmp/multi_lang/language_version"), "1.0.0.9\n");
  EXPECT_EQ(text("/tmp/multi_lang/language_region"), "Dutch\n");
  EXPECT_EQ(text("/dev/mtd10").substr(0, dutch.size()), dutch);

  // Checked again: the installed table is the newest.
  ASSERT_EQ(func("download_language_confile").status, 200);
  ASSERT_TRUE(wait_for([&] { return code(kControlFile) == kControlNothingNew; })) << console();
  EXPECT_FALSE(root().exists(kHaveNewLanguageFile));
}

TEST_F(LanguageOnline, FailuresAreReportedAndNothingIsInstalled) {
  const std::string dutch = table("Dutch", "1.0.0.9");
  // No section for the language.
  publish("Polish", "PL", "1.0.0.9", dutch, md5_hex(dutch));
  EXPECT_EQ(language_update_check("Dutch", false), -1);
  EXPECT_EQ(code(kLanguageStatusFile), kLanguageFailed);
  EXPECT_EQ(code(kControlFile), kControlUnusable);

  // A digest that does not match.
  publish("Dutch", "NL", "1.0.0.9", dutch, std::string(32, 'A'));
  EXPECT_EQ(language_update_check("Dutch", true), 1);
  EXPECT_EQ(download_language_table(), 0);
  EXPECT_EQ(code(kImageStatusFile), kImageDigestMismatch);
  EXPECT_EQ(code(kLanguageStatusFile), kLanguageFailed);
  EXPECT_FALSE(root().exists("/tmp/tarvone-language-table"));
  EXPECT_FALSE(root().exists("/tmp/multi_lang"));

  // The description only over FTP: its digest is not trusted.
  publish("Dutch", "NL", "1.0.0.9", dutch, md5_hex(dutch));
  root().set(kHttpsServerKey, kHttps + "/_status/404");
  EXPECT_EQ(language_update_check("Dutch", true), 1);
  EXPECT_FALSE(root().exists(kLanguageDigestFile));
  EXPECT_EQ(download_language_table(), 0);
  EXPECT_EQ(code(kImageStatusFile), kImageDigestMismatch);
  EXPECT_FALSE(root().exists("/tmp/multi_lang"));

  // No file description anywhere.
  root().set(kFtpServerKey, "ftp://nohost.orvik.test");
  EXPECT_EQ(language_update_check("Dutch", true), -1);
  EXPECT_EQ(code(kLanguageStatusFile), kLanguageNoFile);
  EXPECT_EQ(code(kControlFile), kControlNoFile);
}

TEST_F(LanguageOnline, AChangeToALanguageNotOnTheDeviceDownloadsItsTable) {
  const std::string polish = table("Polish", "2.0.0.1");
  publish("Polish", "PL", "2.0.0.1", polish, md5_hex(polish));
  root().set("GUI_Region", "English");
  root().set("New_Language", "Polish");
  EXPECT_TRUE(template_::change_language(language_table_work())) << console();
  EXPECT_EQ(root().setting("GUI_Region"), "Polish");
  EXPECT_EQ(root().setting("GUI_Region2"), "English");
  EXPECT_EQ(text("/tmp/multi_lang/language_region"), "Polish\n");
  EXPECT_EQ(code(kLanguageStatusFile), 0);

  // A language whose table is nowhere: the shown language stays.
  root().set("New_Language", "Czech");
  EXPECT_FALSE(template_::change_language(language_table_work()));
  EXPECT_EQ(root().setting("GUI_Region"), "Polish");
}

}  // namespace
}  // namespace orvik::maint
