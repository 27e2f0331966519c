// Language table uploads through langupg.cgi: the form token, hostile or
// broken tables refused with /tmp and the flash untouched, a good table saved
// into the flash slot, shown at once and reloaded after a reboot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "login_test_support.h"

namespace orvik::test {
namespace {

// Uploads language tables to langupg.cgi in a sandbox, then checks /tmp, the flash slot
// /dev/mtd10, the region settings and the rendered language page. LanguageBox builds tables with
// the table tool and wraps them in a one-part multipart body, planting a token unless told not to.
// It also lists /tmp to find stray files and imitates a reboot by clearing /tmp except the disk
// folders. Refusal tests compare /tmp listings and flash before and after an upload. The
// acceptance test checks that a table is written to flash, selected, and loaded again once /tmp is
// empty.
constexpr const char* kToken = "56781234";
constexpr const char* kBoundary = "----LanguageBoundary7Qp";
constexpr std::size_t kSlot = 262144;

class LanguageBox : public LoginBox {
 public:
  // Four bytes 1,0,0,0, the no-auth flag as a little-endian int of 1.
  LanguageBox() { write("/tmp/AUTH_no_need_auth", std::string("\1\0\0\0", 4)); }

  // A table made by the table tool with these arguments.
  std::string table(const std::vector<std::string>& args = {}) {
    std::vector<std::string> all{host("/tmp/made.bin")};
    all.insert(all.end(), args.begin(), args.end());
    ProgramRun run = program(source_path("device/tools/make-language-table"), all);
    EXPECT_EQ(run.exit_status, 0) << run.out;
    std::string bytes = file("/tmp/made.bin");
    remove("/tmp/made.bin");
    return bytes;
  }

  Response upload(const std::string& table_bytes, bool with_token = true,
                  const std::string& name = "ZT640-V1.0.0.3NL-Language.bin") {
    // Without a token, whatever upload_language and timestamp already hold stays; the first test
    // relies on this to send no token or a mismatched one.
    if (with_token) {
      set("upload_language", kToken);
      set("timestamp", kToken);
    }
    // The file name is sent as given. The last test shows that the table's own language wins over
    // a name that suggests another.
    const std::string body = std::string("--") + kBoundary +
                             "\r\nContent-Disposition: form-data; name=\"language_file\"; filename=\"" + name +
                             "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + table_bytes + "\r\n--" +
                             kBoundary + "--\r\n";
    return request({.method = "POST",
                    .script = "/www/langupg.cgi",
                    .query = std::string("/LANG_language.htm%20timestamp=") + kToken,
                    .body = body,
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", kAdmin},
                            {"HTTP_USER_AGENT", kUserAgent},
                            {"CONTENT_TYPE", std::string("multipart/form-data; boundary=") + kBoundary}}});
  }

  Response page(const char* script = "/www/LANG_language.htm") {
    return request({.script = script,
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", kAdmin},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

  // Every path under /tmp, folders marked with a trailing '/', but for the
  // string layer's index files that any answer page may leave.
  std::set<std::string> tmp_listing() const {
    std::set<std::string> names;
    // Paths are made relative to the sandbox's /tmp, so listings taken before and after compare by
    // name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host("/tmp"))) {
      std::string name = entry.path().string().substr(host("/tmp").size());
      // Index files under string_tables may appear after any answer page, so they are left out to
      // keep the difference empty.
      if (name.starts_with("/string_tables")) continue;
      names.insert(entry.is_directory() ? name + "/" : name);
    }
    return names;
  }

  // A reboot: /tmp starts empty but for the disk folders; the store's
  // working copy is made from its persistent copy again.
  void reboot() {
    // Only mnt and config survive. Everything else, including multi_lang and the no-auth flag, is
    // removed.
    for (const auto& entry : std::filesystem::directory_iterator(host("/tmp")))
      if (entry.path().filename() != "mnt" && entry.path().filename() != "config")
        std::filesystem::remove_all(entry.path());
    // Dropping the working copy makes the store rebuild it from the persistent copy. The no-auth
    // flag is written again because clearing removed it.
    std::filesystem::remove(host("/tmp/config/working"));
    write("/tmp/AUTH_no_need_auth", std::string("\1\0\0\0", 4));
  }

  bool has(std::string_view text, std::string_view part) const { return text.find(part) != std::string_view::npos; }
};

TEST(LanguageUpload, WithoutItsFormTokenNothingIsUnpacked) {
  LanguageBox box;
  // The page is requested once before the flash is sampled, so the comparisons start after
  // anything that request does.
  box.page();
  const std::string flash = box.file("/dev/mtd10");
  for (bool wrong : {false, true}) {
    SCOPED_TRACE(wrong ? "another form's token" : "no token");
    // In the second pass the form key holds a token that differs from the query's timestamp.
    if (wrong) box.set("upload_language", "11112222");
    Response r = box.upload(box.table(), false);
    EXPECT_EQ(r.status, 400) << r.raw;
    EXPECT_FALSE(box.exists("/tmp/multi_lang"));
    EXPECT_FALSE(box.exists("/tmp/tarvone-language-table"));
    EXPECT_EQ(box.file("/dev/mtd10"), flash);
    EXPECT_NE(box.setting("GUI_Region"), "Dutch");
  }
}

TEST(LanguageUpload, HostileAndBrokenTablesLeaveTmpAndTheFlashAlone) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } const cases[] = {
      {"symbolic link member", {"--hostile", "link"}},
      {"hard link member", {"--hostile", "hardlink"}},
      {"fifo member", {"--hostile", "fifo"}},
      {"device member", {"--hostile", "device"}},
      {"../reboot", {"--hostile", "dotdot"}},
      {"absolute name", {"--hostile", "absolute"}},
      {"AUTH_nullpass outside multi_lang/", {"--hostile", "outside"}},
      {"AUTH_nullpass in the outer archive", {"--hostile", "outside", "--outer"}},
      {"link in the outer archive", {"--hostile", "link", "--outer"}},
      {"negative member size", {"--hostile", "negative"}},
      {"member size beyond the archive", {"--hostile", "oversized"}},
      {"broken checksum", {"--bad-checksum"}},
      {"table longer than a slot holds", {"--size", "262141"}},
  };
  // A first good upload makes Polish current, so each refusal must keep the Polish region file and
  // settings.
  LanguageBox box;
  // A Polish table is installed and shown.
  ASSERT_EQ(box.upload(box.table({"--language", "Polish"}), true, "pl.bin").status, 200);
  ASSERT_EQ(box.setting("GUI_Region"), "Polish");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string table = box.table(c.args);
    const std::set<std::string> before = box.tmp_listing();
    const std::string flash = box.file("/dev/mtd10");
    const std::string region = box.file("/tmp/multi_lang/language_region");
    Response r = box.upload(table);
    // Refusals still answer 200. They show up as lang_status 2 and an empty difference between the
    // /tmp listings.
    EXPECT_EQ(r.status, 200) << r.raw;
    std::vector<std::string> changed;
    const std::set<std::string> after = box.tmp_listing();
    // The symmetric difference lists names found in only one listing, so added and removed files
    // both show.
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    EXPECT_EQ(changed, std::vector<std::string>{});
    EXPECT_EQ(box.file("/tmp/multi_lang/language_region"), region);
    EXPECT_EQ(box.file("/dev/mtd10"), flash);
    EXPECT_FALSE(box.exists("/tmp/AUTH_nullpass"));
    EXPECT_FALSE(box.exists("/reboot"));
    EXPECT_EQ(box.code("/tmp/lang_status"), 2);
    EXPECT_EQ(box.setting("GUI_Region"), "Polish");
  }
}

TEST(LanguageUpload, AGoodTableIsShownSavedAndReloadedAfterAReboot) {
  // Table sizes whose length the slot trailer keeps, or keeps 256, 512 or
  // 768 bytes short.
  for (const char* size : {"3300", "3400", "3700", "4000"}) {
    SCOPED_TRACE(std::string("table of ") + size + " bytes");
    LanguageBox box;
    const std::string table = box.table({"--language", "Dutch", "--version", "1.0.0.7", "--size", size});
    Response r = box.upload(table);
    EXPECT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(box.has(r.body, "adv_index.htm")) << r.body;
    EXPECT_TRUE(box.has(box.console(), "FILE: /tmp/tarvone-language-table is send successfully!"));
    EXPECT_TRUE(box.has(box.console(), "Save language table successfully!"));
    // Only the table's own length at the start of the slot is compared; the rest of the slot is
    // not checked.
    EXPECT_EQ(box.file("/dev/mtd10").substr(0, table.size()), table);
    EXPECT_EQ(box.file("/tmp/multi_lang/language_region"), "Dutch\n");
    for (const char* key : {"GUI_Region", "GUI_Region_New", "Language_Selection", "New_Language"})
      EXPECT_EQ(box.setting(key), "Dutch") << key;
    EXPECT_EQ(box.setting("GUI_Region2"), "English");
    EXPECT_EQ(box.setting("StringTable_NonEnglish_Ver"), "V1.0.0.7");
    EXPECT_FALSE(box.exists("/tmp/tarvone-language-table"));
    EXPECT_FALSE(box.exists("/tmp/language_table.tar.gz"));

    // After the reboot /tmp/multi_lang is gone. The page request must rebuild it from flash and
    // render the Dutch text.
    box.reboot();
    ASSERT_FALSE(box.exists("/tmp/multi_lang"));
    r = box.page();
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(box.has(r.body, "Weergavetaal")) << "the page in Dutch";
    // The version file holds the version given to the tool, with no V prefix, while the setting
    // above carries one.
    EXPECT_EQ(box.file("/tmp/multi_lang/language_version"), "1.0.0.7\n");
    EXPECT_EQ(box.setting("StringTable_download_region"), "Dutch");
  }
}

TEST(LanguageUpload, TheTablesOwnLanguageCountsNotItsFileName) {
  LanguageBox box;
  Response r = box.upload(box.table({"--language", "Polish"}), true, "ZT640-V1.0.0.3NL-Language.bin");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(box.setting("GUI_Region"), "Polish");
  EXPECT_TRUE(box.has(box.page().body, "Język wyświetlania"));
}

}  // namespace
}  // namespace orvik::test
