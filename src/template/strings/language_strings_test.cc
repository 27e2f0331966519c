#include "template/strings/language_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "store_test_support.h"

namespace orvik::template_ {
namespace {

struct LineCase {
  std::string_view line;
  bool parsed;
  std::string_view key;
  std::string_view value;
};

TEST(ParseLanguageLine, KeysValuesAndIgnoredLines) {
  const LineCase cases[] = {
      {R"(not_found="Not Found";)", true, "not_found", "Not Found"},
      {R"(  spaced_key   =   "  text  ";)", true, "spaced_key", "text  "},
      {"\tkey\t=\t'single';", true, "key", "single"},
      // The value ends before the last quote of the line, whatever follows it.
      {R"(key="a "quoted" word"; // note)", true, "key", "a \"quoted\" word"},
      {R"(key="it's fine";)", true, "key", "it's fine"},
      {"key=\"crlf\";\r", true, "key", "crlf"},
      {R"(key="";)", true, "key", ""},
      {R"(key=" ";)", true, "key", ""},
      {R"(key='';)", true, "key", ""},
      // The key is everything before the first '='; a second '=' belongs to the value.
      {R"(key="a=b";)", true, "key", "a=b"},
      {R"(var key="x";)", true, "var key", "x"},
      // Backslashes are not escapes.
      {R"(key="C:\new\t";)", true, "key", R"(C:\new\t)"},
      // No closing quote: the rest of the line without trailing blanks and CR.
      {"key=\"open ended  \r", true, "key", "open ended"},
      {"key=bare value", true, "key", "bare value"},
      {"// comment=\"x\";", false, {}, {}},
      {"   /* comment = 1 */", false, {}, {}},
      {"  =\"orphan\";", false, {}, {}},
      {"", false, {}, {}},
      {"   \t ", false, {}, {}},
      {"\r", false, {}, {}},
      {"no equals sign here", false, {}, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    auto got = parse_language_line(c.line);
    ASSERT_EQ(got.has_value(), c.parsed);
    if (!c.parsed) continue;
    EXPECT_EQ(got->key, c.key);
    EXPECT_EQ(got->value, c.value);
  }
}

TEST(ElfHash, MatchesTheSystemVDefinition) {
  EXPECT_EQ(elf_hash(""), 0u);
  EXPECT_EQ(elf_hash("a"), 0x61u);
  EXPECT_EQ(elf_hash("printf"), 0x077905a6u);
  EXPECT_EQ(elf_hash("exit"), 0x0006cf04u);
  // Long keys exercise the folding of the top four bits.
  EXPECT_EQ(elf_hash("use_recovered_password_login"), 0x0d01b26eu);
}

TEST(StringTable, LaterEntriesHideEarlierOnesAndMissingKeysAreAbsent) {
  StringTable table;
  table.add_text("// English\nhello=\"Hello\";\nbye=\"Goodbye\";\n");
  table.add_text("hello=\"Hallo\";\n");
  EXPECT_EQ(table.find("hello"), "Hallo");
  EXPECT_EQ(table.find("bye"), "Goodbye");
  EXPECT_EQ(table.find("missing"), std::nullopt);
  EXPECT_EQ(table.find("hell"), std::nullopt);
  EXPECT_EQ(table.find("Hello"), std::nullopt);  // keys are case-sensitive
  EXPECT_EQ(table.size(), 3u);

  table.clear();
  EXPECT_EQ(table.find("hello"), std::nullopt);
  EXPECT_EQ(table.size(), 0u);
}

TEST(StringTable, ManyKeysSharingChainsAndGrowingTheBufferStayFindable) {
  StringTable table;
  std::string text;
  constexpr int kCount = 3000;  // several keys per chain, buffer grown many times
  for (int i = 0; i < kCount; ++i) {
    text += "key_" + std::to_string(i) + "=\"value " + std::to_string(i) + "\";\n";
  }
  table.add_text(text);
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; i += 97) {
    EXPECT_EQ(table.find("key_" + std::to_string(i)), "value " + std::to_string(i));
  }
  // A last line without a line feed still counts.
  table.add_text("tail=\"end\"");
  EXPECT_EQ(table.find("tail"), "end");
}

class LanguageFileTest : public configstore::testing::StoreTest {};

TEST_F(LanguageFileTest, ReadsFilesAndRefusesMissingOrOversizedOnes) {
  write("/www/a.js", "one=\"1\";\ntwo=\"2\";\n");
  StringTable table;
  ASSERT_TRUE(add_language_file(table, "/www/a.js"));
  EXPECT_EQ(table.find("two"), "2");

  EXPECT_FALSE(add_language_file(table, "/www/missing.js"));
  EXPECT_FALSE(add_language_file(table, "/www"));  // a directory is not a file
  EXPECT_FALSE(add_language_file(table, "/../../etc/passwd"));  // outside the root

  std::filesystem::path big = host("/www/big.js");
  { std::ofstream(big) << "x=\"y\";\n"; }
  std::filesystem::resize_file(big, kLanguageFileMax + 1);
  EXPECT_FALSE(add_language_file(table, "/www/big.js"));
  EXPECT_EQ(table.size(), 2u);  // failed reads leave the table as it was
}

}  // namespace
}  // namespace orvik::template_
