/*
 * Tests the backup round trip through the C entry points on a sandboxed store. It also checks that
 * every kind of bad offer is refused, with both the in-memory settings and the working copy's
 * bytes left unchanged. The Backup fixture saves a backup of three settings in SetUp. Each
 * rejecting test first calls change_settings, so a restore wrongly accepted would show up as a
 * difference from kChanged.
 */
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>

#include "backup_format.h"
#include "store_paths.h"
#include "store_test_support.h"

namespace orvik::configstore {
namespace {

using testing::current_settings;
using testing::Settings;

TEST(BackupChecksum, IsCrc32) {
  // One fixed input with a known expected sum pins both the table and the bit order.
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32(""), 0u);
}

class Backup : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(config_set("wan_proto", "pppoe"), 0);
    // A value holding '=', a backslash and a newline, plus an empty value, carry the store's
    // escaping through the backup.
    ASSERT_EQ(config_set("http_passwd", "p=ss\\word\nline"), 0);
    ASSERT_EQ(config_set("empty", ""), 0);
    saved_ = current_settings();
    ASSERT_EQ(config_backup(kBackupPath), 0);
    backup_ = *read(kBackupPath);
  }

  // Offers `text` for restore and checks that nothing changed.
  void expect_rejected(const std::string& text, const std::string& what) {
    // Must follow change_settings, which fills working_ and makes kChanged the expected state.
    write(kOfferPath, text);
    EXPECT_NE(config_restore(kOfferPath), 0) << what;
    EXPECT_EQ(current_settings(), kChanged) << what;
    EXPECT_EQ(read(kWorkingPath), working_) << what;
  }

  // Moves the store away from what the backup holds.
  void change_settings() {
    ASSERT_EQ(config_unset("empty"), 0);
    ASSERT_EQ(config_set("wan_proto", "dhcp"), 0);
    ASSERT_EQ(config_set("added", "1"), 0);
    ASSERT_EQ(current_settings(), kChanged);
    working_ = *read(kWorkingPath);
  }

  static constexpr const char* kBackupPath = "/tmp/configs-backup.lrp";
  static constexpr const char* kOfferPath = "/tmp/configs-restore.lrp";
  const Settings kChanged{
      {"added", "1"}, {"http_passwd", "p=ss\\word\nline"}, {"wan_proto", "dhcp"}};
  Settings saved_;
  std::string backup_;
  std::string working_;
};

TEST_F(Backup, RoundTripReplacesTheWholeWorkingCopy) {
  EXPECT_TRUE(backup_.starts_with("ORVIK-CONFIG 1\n"));
  change_settings();
  ASSERT_EQ(config_restore(kBackupPath), 0);
  EXPECT_EQ(current_settings(), saved_);
  // Another process sees the restored settings; flash waits for a commit.
  init_libconfig(0);
  EXPECT_EQ(current_settings(), saved_);
  EXPECT_FALSE(read(kPersistentPath));
}

TEST_F(Backup, RejectsForeignFilesLeavingSettingsAsTheyWere) {
  change_settings();
  const std::string store_text = *read(kWorkingPath);
  // The version case swaps only the digit: 15 is the length of "ORVIK-CONFIG 1\n", so the rest of
  // a valid backup follows a version-2 line.
  const std::pair<std::string, std::string> cases[] = {
      {"", "empty file"},
      {"hello world\n", "plain text"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "binary"},
      {store_text, "a store file without magic or checksum"},
      {"ORVIK-CONFIG 2\n" + backup_.substr(15), "another format version"},
      {"ORVIK-CONFIG 1\nwan_proto=x\n", "no checksum line"},
  };
  for (const auto& [text, what] : cases) expect_rejected(text, what);
  EXPECT_NE(config_restore("/tmp/no-such-file"), 0);
  // A path with '..' segments must be refused like a missing file.
  EXPECT_NE(config_restore("/tmp/../../etc/passwd"), 0);
  EXPECT_EQ(current_settings(), kChanged);
}

TEST_F(Backup, RejectsTruncatedFiles) {
  change_settings();
  // Every proper prefix is offered, from the empty file to one byte short.
  for (std::size_t size = 0; size < backup_.size(); ++size) {
    expect_rejected(backup_.substr(0, size), "cut to " + std::to_string(size) + " bytes");
  }
  // Bytes after the checksum line shift the last 15 bytes, so the checksum comparison fails.
  expect_rejected(backup_ + "extra=1\n", "line added after the checksum");
}

TEST_F(Backup, RejectsAnySingleCorruptedByte) {
  change_settings();
  for (std::size_t i = 0; i < backup_.size(); ++i) {
    // 0x01 flips the low bit, 0x20 flips ASCII letter case (which also catches upper-case hex in
    // the checksum), and 0x80 flips the high bit.
    for (unsigned char flip : {0x01, 0x20, 0x80}) {
      std::string damaged = backup_;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      expect_rejected(damaged, "byte " + std::to_string(i) + " ^ " + std::to_string(flip));
    }
  }
}

// A checksum is no guard against a well-made file with bad lines.
TEST_F(Backup, RejectsBadLinesUnderAValidChecksum) {
  change_settings();
  // The cases are an invalid key character, a line with no '=', an unknown escape and a repeated
  // key.
  for (const char* body : {"a-b=1\n", "noequals\n", "a=bad\\escape\n", "a=1\na=2\n"}) {
    std::string text = std::string(kBackupMagicLine) + body;
    char sum[16];
    // Same layout as the writer's checksum line, eight lowercase zero-padded hex digits, so only
    // the body lines can cause the refusal.
    std::snprintf(sum, sizeof sum, "%08x\n", crc32(text));
    expect_rejected(text + std::string(kBackupChecksumTag) + sum, body);
  }
}

// The magic line names the format's version: this one and older ones are
// read, a newer one or a line that is not plainly a version is refused.
TEST(BackupVersion, TakesThisAndOlderVersionsOnly) {
  struct Case {
    const char* text;
    bool taken;
  };
  for (const Case& c : std::initializer_list<Case>{{"ORVIK-CONFIG 1\n", true},
                                                    {"ORVIK-CONFIG 2\n", false},
                                                    {"ORVIK-CONFIG 0\n", false},
                                                    {"ORVIK-CONFIG 01\n", false},
                                                    {"ORVIK-CONFIG \n", false},
                                                    {"ORVIK-CONFIG 1 \n", false},
                                                    {"ORVIK-CONFIG 99999999\n", false},
                                                    {"ORVIK-CONFIG 1", false},
                                                    {"orvik-config 1\n", false}}) {
    std::optional<BackupVersion> version = backup_version(c.text);
    // Lines with a leading zero, no digits, a trailing space, too many digits, no newline or lower
    // case must all fail. A taken line must report its full length, newline included.
    EXPECT_EQ(version.has_value(), c.taken) << c.text;
    if (version) {
      EXPECT_EQ(version->line_size, std::string_view(c.text).size());
    }
  }
}

}  // namespace
}  // namespace orvik::configstore
