/*
 * Tests saving and reloading language tables against a simulated partition of kSlotCount erased
 * slots, written anew by SetUp for each test. Tables built by the shared helpers are written where
 * the installer leaves them, then go through save_language_table, reload_language_from_flash and
 * install_language_table. Checks look at the working copy, the unpacked files, the settings, the
 * console lines and the logged device commands. Refused tables and failing writes must leave the
 * copy and the unpacked files as they were.
 */
#include "template/strings/language_flash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "template/strings/language.h"
#include "template/strings/language_slots.h"
#include "template/strings/language_table_test_support.h"
#include "template/strings/language_test_support.h"

namespace orvik::template_ {
namespace {

using testing::LanguageTest;
using testing::nested_archive;
using testing::table_file;
using testing::table_files;

class LanguageFlashTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    // An erased partition of ten slots.
    write(std::string(kLanguagePartition), std::string(kSlotCount * kSlotSize, '\xff'));
  }
  // Device paths go through host(), so the tests touch only the simulated file tree.
  bool exists(std::string_view path) const { return std::filesystem::exists(host(path)); }
  void remove(std::string_view path) const { std::filesystem::remove_all(host(path)); }
  // A missing file reads as "(missing)", so comparisons fail with readable output instead of an
  // empty optional.
  std::string read_or(std::string_view path) const { return read(path).value_or("(missing)"); }
  // True when any console line contains the text, so messages can be matched by a part.
  bool has_console(std::string_view part) const {
    for (const std::string& line : console_lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Saves a table as the installer leaves it and reloads the language.
  void save(const std::string& table) { write(std::string(kTableToSave), table); }
};

TEST_F(LanguageFlashTest, TablesOfEverySizeClassAreSavedAndReloadedWhole) {
  const std::string archive = nested_archive(table_files("Dutch", "1.0.0.3", "hello=\"Hallo\";\n"));
  // Sizes whose remainder by 1024 lies in each quarter: the trailer keeps
  // the length, or drops 256, 512 or 768 of it.
  for (std::size_t size : {archive.size() + 3 + 40, std::size_t{4096 + 300}, std::size_t{4096 + 600},
                           std::size_t{4096 + 900}, kLanguageTableMax}) {
    SCOPED_TRACE("table of " + std::to_string(size) + " bytes");
    // The unpacked folder is removed, so each reload must create its files anew.
    remove("/tmp/multi_lang");
    // The padding is size minus 3 minus the archive, so the file reaches the size exactly, e.g.
    // 4396 bytes for 4096 + 300, whose remainder 300 lies in the second quarter.
    const std::string table = table_file("NL", archive, size - 3 - archive.size());
    ASSERT_EQ(table.size(), size);
    save(table);
    ASSERT_EQ(save_language_table(), 0);
    EXPECT_FALSE(exists(std::string(kTableToSave)));
    // Only the first size bytes are compared, since the slot is longer than the table.
    EXPECT_EQ(read_or(kLanguageFlashCopy).substr(0, size), table);

    set("GUI_Region_New", "Dutch");
    ASSERT_EQ(reload_language_from_flash(), 0);
    EXPECT_EQ(read_or(kDownloadedStringsFile), "hello=\"Hallo\";\n");
    EXPECT_EQ(read_or(kDownloadedRegionFile), "Dutch\n");
    EXPECT_EQ(setting("StringTable_download_region"), "Dutch");
    EXPECT_EQ(setting("StringTable_NonEnglish_Ver"), "V1.0.0.3");
  }
  // The partition was written by the device's writer with the working copy.
  bool wrote = false;
  // Device commands are logged as tab-separated argv lines; at least one save must have run the
  // writer with the copy.
  for (const std::string& line : commands())
    wrote = wrote || line == "argv\t/usr/sbin/nandwrite\t-m\t-p\t/dev/mtd10\t/tmp/lang_file";
  EXPECT_TRUE(wrote);
  // Every save went to slot 1 with NL; PL was never saved, so 0.
  EXPECT_EQ(find_language_slot("NL"), 1);
  EXPECT_EQ(find_language_slot("PL"), 0);
}

TEST_F(LanguageFlashTest, ABrokenTableIsRefusedBeforeTheFlashIsTouched) {
  // A good table is saved first, so before is a known copy that every refused table must leave
  // byte for byte.
  const std::string good = table_file("NL", nested_archive());
  save(good);
  ASSERT_EQ(save_language_table(), 0);
  const std::string before = read_or(kLanguageFlashCopy);
  struct Case {
    const char* name;
    std::string table;
    std::string_view message;
  } const cases[] = {
      {"checksum", table_file("PL", nested_archive(), 0, true), "The language gz ball has been broken!"},
      {"too long", table_file("PL", nested_archive(), kLanguageTableMax), "The language table is too long!"},
      {"unknown language", table_file("ZZ", nested_archive()), "names no known language"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save(c.table);
    EXPECT_EQ(save_language_table(), -1);
    EXPECT_TRUE(has_console(c.message));
    EXPECT_TRUE(has_console("Failed to do language_update!"));
    // The table file is removed even when the save is refused.
    EXPECT_FALSE(exists(std::string(kTableToSave)));
    EXPECT_EQ(read_or(kLanguageFlashCopy), before);
  }
  // After the loop no table file is left, so one more save hits the missing-file message.
  EXPECT_EQ(save_language_table(), -1);
  EXPECT_TRUE(has_console("language table gz ball does not exit!"));
}

TEST_F(LanguageFlashTest, AFailingFlashWriterKeepsTheWorkingCopy) {
  save(table_file("NL", nested_archive()));
  ASSERT_EQ(save_language_table(), 0);
  const std::string before = read_or(kLanguageFlashCopy);
  // The simulated device script fails only when its second argument is the flash writer, so the
  // dump and other commands still succeed.
  write("/sim/device", "#!/bin/sh\n[ \"$2\" = /usr/sbin/nandwrite ] && exit 1\nexit 0\n");
  ASSERT_EQ(::chmod(host("/sim/device").c_str(), 0755), 0);
  save(table_file("PL", nested_archive(table_files("Polish"))));
  EXPECT_EQ(save_language_table(), -1);
  EXPECT_TRUE(has_console("Failed to do full language_upgrade!"));
  // The old first slot was put back, so the copy still matches the earlier good save.
  EXPECT_EQ(read_or(kLanguageFlashCopy), before);
  EXPECT_FALSE(exists(std::string(kTableToSave)));
}

TEST_F(LanguageFlashTest, ReloadFailuresLeaveTheUnpackedTableAsItWas) {
  write("/tmp/multi_lang/language_region", "Polish\n");
  write("/tmp/multi_lang/languages_nonEnglish.js", "hello=\"Cześć\";\n");
  set("GUI_Region_New", "Dutch");
  // The erased partition has no Dutch slot, so the reload stops before anything is unpacked.
  EXPECT_EQ(reload_language_from_flash(), -1);
  EXPECT_TRUE(has_console("Didn't find the language table we need!"));

  // A slot of Dutch whose archive holds a member outside multi_lang/: the
  // save refuses such a table, so it can only be in a flash written by
  // something else.
  const std::string hostile = table_file("NL", nested_archive(table_files() + testing::tar_member("AUTH_nullpass", "1")));
  save(hostile);
  EXPECT_EQ(save_language_table(), -1);
  auto slot = std::make_unique<Slot>();
  // The slot is built directly and written to the copy, getting past the archive check that
  // refused the save.
  build_slot(testing::bytes_of(hostile), *slot);
  write(std::string(kLanguageFlashCopy), std::string(reinterpret_cast<const char*>(slot->data()), kSlotSize));
  EXPECT_EQ(reload_language_from_flash(), -1);
  EXPECT_TRUE(has_console("Failed to do language_reload!"));
  // The reload must refuse the member too: no file appears outside multi_lang/ and the earlier
  // Polish region file stays.
  EXPECT_FALSE(exists("/tmp/AUTH_nullpass"));
  EXPECT_EQ(read_or("/tmp/multi_lang/language_region"), "Polish\n");

  // A damaged slot.
  save(table_file("NL", nested_archive()));
  ASSERT_EQ(save_language_table(), 0);
  std::string copy = read_or(kLanguageFlashCopy);
  // Flipping one bit of the stored sum is enough for the checksum to fail.
  copy[kSlotSumByte] = static_cast<char>(copy[kSlotSumByte] ^ 1);
  write(std::string(kLanguageFlashCopy), copy);
  EXPECT_EQ(reload_language_from_flash(), -1);
  EXPECT_TRUE(has_console("Did not pass the checksum verification!"));
  EXPECT_EQ(read_or("/tmp/multi_lang/language_region"), "Polish\n");
  // No staging folder is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(host("/tmp")))
    EXPECT_EQ(entry.path().filename().string().find("lang-stage-"), std::string::npos);
}

TEST_F(LanguageFlashTest, InstallSavesAndReloadsTheReceivedTable) {
  write(std::string(kReceivedTable), table_file("PL", nested_archive(table_files("Polish", "2.0"))));
  set("GUI_Region_New", "Polish");
  // The received table is renamed, saved and reloaded in one call, so the Polish files and version
  // appear without a separate reload.
  EXPECT_EQ(install_language_table(), 1);
  EXPECT_FALSE(exists(std::string(kReceivedTable)));
  EXPECT_EQ(read_or(kDownloadedRegionFile), "Polish\n");
  EXPECT_EQ(setting("StringTable_NonEnglish_Ver"), "V2.0");
  EXPECT_EQ(language_in_flash("Polish"), "1");
  // The received file was moved away by the first install, so a second one has nothing to save and
  // returns 0.
  EXPECT_EQ(install_language_table(), 0);
}

}  // namespace
}  // namespace orvik::template_
