/*
 * Covers choosing and loading the page language. It parses the browser's Accept-Language value,
 * compares string table versions, and picks a built-in or downloaded strings file. It also covers
 * loading at start-up with English as the fallback, the marker files made once per boot, and
 * switching to a newly chosen language. Fixture tests run in a sandbox root, where write and set
 * change files and settings. Results are read back from the console file, the command journal, the
 * stored settings and the looked-up texts.
 */
#include "template/strings/language.h"

#include <gtest/gtest.h>

#include "core/text/status_files.h"
#include "template/strings/language_test_support.h"
#include "template/strings/language_version.h"

namespace orvik::template_ {
namespace {

using testing::LanguageTest;
using Lines = std::vector<std::string>;

// The cases expect only the first two letters of each entry to count ("zh-TW" gives Chinese),
// matched ignoring case. "nb" and "nn" both give Norwegian. A one-letter entry and blanks before
// an entry are skipped, and English is used when no entry is known.
TEST(BrowserLanguage, FirstKnownEntryDecides) {
  struct Case {
    std::string_view accept;
    std::string_view language;
  } const cases[] = {
      {"de-DE,de;q=0.9,en;q=0.8", "German"},
      {"nb-NO,en;q=0.5", "Norwegian"},
      {"nn", "Norwegian"},
      {"NO", "Norwegian"},
      {"fr-CA,en;q=0.5", "French"},
      {"zh-TW,zh;q=0.9", "Chinese"},  // two letters only
      {"xx-YY, qq", "English"},
      {"*", "English"},
      {"", "English"},
      {"x,  ru-RU", "Russian"},  // a one-letter entry gives nothing; blanks before an entry are skipped
      {"PT-br", "Portuguese"},
      {"en-US,de", "English"},
      {"tr", "Turkish"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser_language_from(c.accept), c.language) << c.accept;
  }
}

TEST(LanguageVersion, ComparesNumbersInOrder) {
  struct Case {
    std::string_view current, candidate;
    bool newer;
  } const cases[] = {
      {"V1.0.2.86", "V1.0.2.88", true},   {"V1.0.2.86", "V1.0.2.86", false},
      {"V1.0.2.99", "V1.0.3", true},      {"V1.0.2.88", "V1.0.2.88-beta", false},
      {"V1.0.2", "V1.0.2.5", true},       {"V1.0.2.5", "V1.0.2", false},
      {"1_0_0_9", "1.0.0.10", true},      {"", "V1.0", true},
      {"V1.0", "", false},                {"V2.0 extra 9", "V2.0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_version_newer(c.current, c.candidate), c.newer) << c.current << " -> " << c.candidate;
  }
}

// Before any download, only languages with a built-in file get a path; Chinese has none, so it
// gets nullopt.
TEST_F(LanguageTest, FileForLanguagePrefersAnInstalledTableNotOlderThanTheBuiltInOne) {
  EXPECT_EQ(language_file_for("German"), "/www/languages-gr.js");
  EXPECT_EQ(language_file_for("german"), "/www/languages-gr.js");  // case ignored
  EXPECT_EQ(language_file_for("English"), "/www/languages-en.js");
  EXPECT_EQ(language_file_for("Chinese"), std::nullopt);
  EXPECT_EQ(language_file_for("Klingon"), std::nullopt);
  EXPECT_EQ(language_file_for(""), std::nullopt);

  // The region file names the language of the downloaded strings; it serves Chinese now but does
  // not change the answer for German.
  write("/tmp/multi_lang/language_region", "Chinese\n");
  EXPECT_EQ(language_file_for("Chinese"), std::string(kDownloadedStringsFile));
  EXPECT_EQ(language_file_for("German"), "/www/languages-gr.js");

  write("/tmp/multi_lang/language_region", "German\n");
  write("/default_language_version", "1.0.0.20\n");
  set("StringTable_NonEnglish_Ver", "V1.0.0.20");
  EXPECT_EQ(language_file_for("German"), std::string(kDownloadedStringsFile));
  set("StringTable_NonEnglish_Ver", "V1.0.0.19");
  EXPECT_EQ(language_file_for("German"), "/www/languages-gr.js");
}

// "only_en" still resolves, so German is loaded on top of English, and a missing key gives an
// empty string.
TEST_F(LanguageTest, StartUpLoadsTheChosenLanguageOverEnglish) {
  write_builtin_files();
  set("GUI_Region", "German");
  ASSERT_TRUE(init_page_language());
  EXPECT_EQ(lookup_text("hello"), "Hallo");
  EXPECT_EQ(lookup_text("only_en"), "English only");
  EXPECT_EQ(lookup_text("unknown_key"), "");
  EXPECT_EQ(language_state().language, "German");
  EXPECT_TRUE(console_lines().empty());
  EXPECT_EQ(setting("GUI_Region"), "German");
}

TEST_F(LanguageTest, StartUpFallsBackToEnglishAndStoresIt) {
  struct Case {
    std::string_view region;
    bool german_file;
    std::vector<std::string> console;
  } const cases[] = {
      // No strings on the device for the language.
      {"Japanese", true, {}},
      // The built-in file is missing.
      {"German", false, {"Failed to update the language string table"}},
      // No language stored yet.
      {"", true, {}},
  };
  // Each case ends on English, with both settings stored and the region written to /flash/config.
  // The console line appears only when the language has a built-in file that cannot be read, not
  // when it has no strings at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region));
    // Removing the console file each round keeps console_lines to this case's output.
    std::filesystem::remove(host("/dev/console"));
    write_builtin_files();
    if (!c.german_file) std::filesystem::remove(host("/www/languages-gr.js"));
    set("GUI_Region", c.region);
    set("Language_Selection", "Auto");

    ASSERT_TRUE(init_page_language());
    EXPECT_EQ(lookup_text("hello"), "Hello");
    EXPECT_EQ(setting("GUI_Region"), "English");
    EXPECT_EQ(setting("Language_Selection"), "English");
    EXPECT_NE(read("/flash/config").value_or("").find("GUI_Region=English"), std::string::npos);
    EXPECT_EQ(console_lines(), c.console);
  }
}

// No strings files exist at all, so start-up fails, the failure message is written twice, and
// lookups give empty strings.
TEST_F(LanguageTest, StartUpFailsWithoutEnglish) {
  set("GUI_Region", "English");
  EXPECT_FALSE(init_page_language());
  EXPECT_EQ(console_lines(), (Lines{"Failed to update the language string table",
                                           "Failed to update the language string table"}));
  EXPECT_EQ(lookup_text("hello"), "");
}

// The Russian file was never written, so its load fails and both the German table and the recorded
// file stay.
TEST_F(LanguageTest, FailedLoadKeepsThePreviousTable) {
  write_builtin_files();
  ASSERT_TRUE(load_language("/www/languages-gr.js"));
  EXPECT_FALSE(load_language("/www/languages-ru.js"));
  EXPECT_EQ(lookup_text("hello"), "Hallo");
  EXPECT_EQ(language_state().file, "/www/languages-gr.js");
}

// The expected charset is UTF-8 for every stored region here, including a name in lower case, an
// unknown name and an empty one.
TEST_F(LanguageTest, CharsetFollowsTheStoredLanguage) {
  for (std::string_view region : {"German", "russian", "Klingon", ""}) {
    set("GUI_Region", region);
    EXPECT_EQ(current_charset(), "UTF-8") << region;
  }
}

// The expected "1" marks languages with a built-in file (English, German, Portuguese) or the one
// named by the downloaded region (Polish). "0" covers French, an empty name and a name that has no
// row.
TEST_F(LanguageTest, LanguageInFlash) {
  write("/tmp/multi_lang/language_region", "Polish\n");
  struct Case {
    std::string_view language, in_flash;
  } const cases[] = {
      {"", "0"},        {"English", "1"}, {"Polish", "1"},  {"German", "1"},
      {"Portuguese", "1"}, {"French", "0"}, {"Brazilian", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(language_in_flash(c.language), c.in_flash) << c.language;
}

// The first call sets status code 4 and issues two shell commands that create the marker files.
// Once both markers exist, a second call leaves the status at 0 and adds no command.
TEST_F(LanguageTest, MarkersAreMadeOncePerBoot) {
  prepare_language_markers();
  EXPECT_EQ(core::read_status_code(kLangStatusFile), 4);
  EXPECT_EQ(commands(), (Lines{"shell\techo '1' > /tmp/language_table_have_init",
                                      "shell\techo '1' > /tmp/ABC_language_reboot"}));

  write("/tmp/language_table_have_init", "1\n");
  write("/tmp/ABC_language_reboot", "1\n");
  core::write_status_code(kLangStatusFile, 0);
  prepare_language_markers();
  EXPECT_EQ(core::read_status_code(kLangStatusFile), 0);
  EXPECT_EQ(commands().size(), 2u);
}

// The switch loads GUI_Region_New and stores it as both GUI_Region and Language_Selection. It logs
// the chosen file.
TEST_F(LanguageTest, SwitchShowsTheNewLanguage) {
  write_builtin_files();
  set("GUI_Region", "English");
  set("GUI_Region_New", "German");
  set("GUI_Region2", "English");
  ASSERT_TRUE(switch_to_new_language());
  EXPECT_EQ(lookup_text("hello"), "Hallo");
  EXPECT_EQ(setting("GUI_Region"), "German");
  EXPECT_EQ(setting("Language_Selection"), "German");
  EXPECT_EQ(console_lines(), (Lines{"language file is /www/languages-gr.js "}));
}

// Korean has no strings, so the language in GUI_Region2 is loaded instead and GUI_Region stays
// German.
TEST_F(LanguageTest, SwitchWithoutStringsKeepsThePreviousLanguage) {
  write_builtin_files();
  set("GUI_Region", "German");
  set("GUI_Region_New", "Korean");
  set("GUI_Region2", "German");
  ASSERT_TRUE(switch_to_new_language());
  EXPECT_EQ(lookup_text("hello"), "Hallo");
  EXPECT_EQ(setting("GUI_Region"), "German");
  EXPECT_EQ(console_lines(),
              (Lines{"not found new language, use prevenient language table.",
                          "prevenient region is German, prevenient  language file is /www/languages-gr.js "}));
}

// Neither Korean nor Greek has strings, so the English default is loaded and stored. Once the
// English file is removed as well, the switch fails.
TEST_F(LanguageTest, SwitchFallsBackToEnglishWhenNeitherLanguageHasStrings) {
  write_builtin_files();
  set("GUI_Region_New", "Korean");
  set("GUI_Region2", "Greek");
  ASSERT_TRUE(switch_to_new_language());
  EXPECT_EQ(lookup_text("hello"), "Hello");
  EXPECT_EQ(setting("GUI_Region"), "English");
  EXPECT_EQ(setting("Language_Selection"), "English");
  EXPECT_EQ(console_lines(), (Lines{"not found new language, use prevenient language table.",
                                           "prevenient region is Greek, prevenient  language file is  ",
                                           "not found prevenient language table, use default table"}));

  std::filesystem::remove(host("/www/languages-en.js"));
  // With the console emptied, back() is the last message of the failing switch.
  std::filesystem::remove(host("/dev/console"));
  EXPECT_FALSE(switch_to_new_language());
  EXPECT_EQ(console_lines().back(), "init default language table failed, exit !");
}

}  // namespace
}  // namespace orvik::template_
