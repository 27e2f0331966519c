/*
 * Tests the language template functions with the LanguageTest fixture. Each function is rendered
 * into a memory stream, then checked together with the settings, status file and command runs it
 * leaves behind.
 */
#include "template/language_functions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/text/status_files.h"
#include "template/strings/language.h"
#include "template/strings/language_test_support.h"

namespace orvik::template_ {
namespace {

using testing::LanguageTest;

class LanguageFunctionsTest : public LanguageTest {
 protected:
  // What the function writes.
  static std::string render(void (*fn)(std::FILE*, TemplateArgs)) {
    // open_memstream grows data as the function writes; fclose flushes it and sets size before the
    // text is copied and the buffer freed.
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&data, &size);
    fn(out, {});
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
  }

  // A simulator that answers boardinfo like the device.
  void install_boardinfo(std::string_view region) const {
    // The script picks its answer from its second argument, the full boardinfo command line.
    std::string script = "#!/bin/sh\ncase \"$2\" in\n";
    script += "  'boardinfo -r region') printf 'region: %s\\n' '" + std::string(region) + "' ;;\n";
    script += "  'boardinfo -r language') printf 'English German Russian\\n' ;;\nesac\n";
    write("/sim/device", script);
    ::chmod(host("/sim/device").c_str(), 0755);
  }
};

TEST_F(LanguageFunctionsTest, LanguageNameLists) {
  std::string native = render(lang_show);
  std::string english = render(lang_en);
  EXPECT_TRUE(english.starts_with("English German Chinese Japanese Korean Russian ")) << english;
  EXPECT_TRUE(english.ends_with(" Slovak Turkish Traditional-Chinese")) << english;
  EXPECT_TRUE(native.starts_with("English Deutsch 中文 日本語 한국어 Русский ")) << native;
  EXPECT_TRUE(native.ends_with(" Türkçe 繁體中文")) << native;
  // One blank between names, 24 names each.
  EXPECT_EQ(std::count(english.begin(), english.end(), ' '), 23);
  EXPECT_EQ(std::count(native.begin(), native.end(), ' '), 23);
}

TEST_F(LanguageFunctionsTest, ChangeStatusIsShownOnceAndThenReset) {
  EXPECT_EQ(render(lang_change_status), "0");  // no file yet
  core::write_status_code(kLangStatusFile, 2);
  EXPECT_EQ(render(lang_change_status), "2");
  // Finishing writes no text but stores 4, which the next status read shows.
  EXPECT_EQ(render(lang_change_status_finish), "");
  EXPECT_EQ(render(lang_change_status), "4");
}

TEST_F(LanguageFunctionsTest, BrowserLanguageAndDefaultSelection) {
  // pt-PT maps to Portuguese with lang_in_flash 1, and ko-KR to Korean with 0.
  core::request().accepted_language = "pt-PT,pt;q=0.9";
  EXPECT_EQ(render(get_browser_language), "Portuguese");
  EXPECT_EQ(render(top_default_select_language), "");
  EXPECT_EQ(setting("New_Language"), "Portuguese");
  EXPECT_EQ(setting("lang_in_flash"), "1");

  core::request().accepted_language = "ko-KR";
  render(top_default_select_language);
  EXPECT_EQ(setting("New_Language"), "Korean");
  EXPECT_EQ(setting("lang_in_flash"), "0");
}

TEST_F(LanguageFunctionsTest, CharsetAndVersion) {
  set("GUI_Region", "German");
  EXPECT_EQ(render(lang_charset), "UTF-8");

  // German takes its version from /default_language_version, Polish from the
  // StringTable_NonEnglish_Ver setting.
  write("/default_language_version", "1.0.0.30\n");
  set("StringTable_NonEnglish_Ver", "V1.0.0.20");
  EXPECT_EQ(render(get_language_version), "1.0.0.30");
  set("GUI_Region", "Polish");
  EXPECT_EQ(render(get_language_version), "V1.0.0.20");
}

TEST_F(LanguageFunctionsTest, BoardRegionIsAskedOnceAndCached) {
  install_boardinfo("WW");
  EXPECT_EQ(render(region_name), "region: WW\n");
  EXPECT_EQ(read("/tmp/board_region"), "region: WW\n");
  // The new region is not seen: the cache answers, and the command has run only once.
  install_boardinfo("RU");
  EXPECT_EQ(render(region_name), "region: WW\n");
  EXPECT_EQ(commands().size(), 1u);

  EXPECT_EQ(render(language_list), "English German Russian\n");
}

}  // namespace
}  // namespace orvik::template_
