// The built-in language files of the web root: they parse, define the same
// keys, hold values the pages can embed, and cover every key the program
// looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "template/strings/language_keys.h"
#include "template/strings/language_strings.h"
#include "template/strings/language_table.h"

namespace orvik::template_ {
namespace {

// Maps a device path to the same path under the source tree, so the tests read the web root's
// files as they ship.
std::string source_file(std::string_view device_path) {
  return std::string(ORVIK_SOURCE_DIR) + std::string(device_path);
}

// keys is a set, so a repeated key is kept once there and recorded in duplicates as well.
struct LoadedFile {
  std::string path;
  StringTable table;
  std::set<std::string> keys;
  std::vector<std::string> duplicates;
  std::size_t lines = 0;
  std::vector<std::string> unparsed;  // lines that are neither entries nor comments
};

// A missing file reads as empty text and yields no keys, which the first test's assert catches for
// English.
LoadedFile load(std::string_view device_path) {
  LoadedFile f;
  f.path = source_file(device_path);
  std::ifstream in(f.path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  f.table.add_text(text);
  std::size_t start = 0;
  // Splits on '\n'; a final newline ends the loop without an extra empty line, but an empty line
  // inside the file counts as unparsed.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 1;
    ++f.lines;
    if (line.starts_with("//")) continue;
    // An entry line must contain =" and end with "; so a value spread over two lines is reported.
    if (!line.ends_with("\";") || line.find("=\"") == std::string_view::npos) f.unparsed.emplace_back(line);
  }
  for (std::string_view key : f.table.keys()) {
    // Any key that the table yields a second time lands in duplicates.
    if (!f.keys.emplace(key).second) f.duplicates.emplace_back(key);
  }
  return f;
}

std::vector<std::string_view> builtin_files() {
  std::vector<std::string_view> files;
  // Rows with no built-in file are skipped, so only the files shipped in the web root are checked.
  for (const LanguageRow& row : kLanguages) {
    if (!row.builtin_file.empty()) files.push_back(row.builtin_file);
  }
  return files;
}

TEST(LanguageFiles, EveryBuiltInFileParsesWithTheKeysOfEnglish) {
  LoadedFile english = load(kEnglishFile);
  ASSERT_FALSE(english.keys.empty()) << english.path;
  // Four built-in files are expected; a row added to or dropped from kLanguages fails here first.
  ASSERT_EQ(builtin_files().size(), 4u);
  for (std::string_view file : builtin_files()) {
    LoadedFile f = load(file);
    SCOPED_TRACE(f.path);
    EXPECT_TRUE(f.unparsed.empty()) << "first odd line: " << (f.unparsed.empty() ? "" : f.unparsed.front());
    EXPECT_TRUE(f.duplicates.empty()) << "first duplicate: " << (f.duplicates.empty() ? "" : f.duplicates.front());
    std::vector<std::string> missing, extra;
    // set_difference needs sorted input, which std::set iteration gives; missing holds English
    // keys absent from the file, extra the reverse.
    std::set_difference(english.keys.begin(), english.keys.end(), f.keys.begin(), f.keys.end(),
                        std::back_inserter(missing));
    std::set_difference(f.keys.begin(), f.keys.end(), english.keys.begin(), english.keys.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "first missing key: " << (missing.empty() ? "" : missing.front());
    EXPECT_TRUE(extra.empty()) << "first key not in English: " << (extra.empty() ? "" : extra.front());
  }
}

TEST(LanguageFiles, ValuesCanBeEmbeddedInPagesAndScripts) {
  for (std::string_view file : builtin_files()) {
    LoadedFile f = load(file);
    for (const std::string& key : f.keys) {
      std::string_view value = *f.table.find(key);
      SCOPED_TRACE(f.path + ": " + key);
      EXPECT_FALSE(value.empty());
      // Raw in HTML and in script strings; '$' would be taken for a string name
      // when the file is served to browsers.
      EXPECT_EQ(value.find_first_of("\"\\<>'$\r\n"), std::string_view::npos) << value;
      // Each '%' is counted, so a literal percent sign fails just as a stray format does.
      std::size_t percents = static_cast<std::size_t>(std::count(value.begin(), value.end(), '%'));
      // Only wir_wning takes arguments: exactly two percent signs, both as "%s"; "a %s b %d" fails
      // because the second find returns npos.
      if (key == "wir_wning") {
        EXPECT_EQ(percents, 2u);
        std::size_t first = value.find("%s");
        EXPECT_NE(first, std::string_view::npos);
        EXPECT_NE(value.find("%s", first + 2), std::string_view::npos);
      } else {
        EXPECT_EQ(percents, 0u) << value;
      }
    }
  }
}

TEST(LanguageFiles, EveryKeyTheProgramLooksUpIsInEnglish) {
  LoadedFile english = load(kEnglishFile);
  // Each key the program looks up must exist in English, since the other files must hold the same
  // keys as English.
  for (std::string_view key : kCodeLanguageKeys) {
    EXPECT_TRUE(english.keys.contains(std::string(key))) << key;
  }
}

}  // namespace
}  // namespace orvik::template_
