/*
 * Checks the language table lookups in both directions, by table prefix, and that each
 * abbreviation's first two characters lead back to its own language.
 */
#include "core/text/language_abbreviations.h"

#include <gtest/gtest.h>

namespace orvik::core {
namespace {

TEST(LanguageAbbreviations, BothDirectionsAndTablePrefixes) {
  struct Case {
    std::string_view given;
    std::optional<std::string_view> found;
  } const cases[] = {
      {"German", "GR"},          {"GR", "German"},   {"English", "Eng"}, {"Eng", "English"},
      {"Traditional-Chinese", "TPR"}, {"TPR", "Traditional-Chinese"}, {"Dutch", "NL"},
      {"german", std::nullopt},  {"gr", std::nullopt}, {"Klingon", std::nullopt}, {"", std::nullopt},
  };
  // Matching is exact and case-sensitive, so "german" and "gr" find nothing.
  for (const Case& c : cases) EXPECT_EQ(find_language_abbreviation(c.given), c.found) << c.given;

  EXPECT_EQ(language_of_abbreviation("PL"), "Polish");
  EXPECT_EQ(language_of_abbreviation("Polish"), std::nullopt);
  EXPECT_EQ(language_of_table_prefix("En"), "English");
  EXPECT_EQ(language_of_table_prefix("TP"), "Traditional-Chinese");
  EXPECT_EQ(language_of_table_prefix("PR"), "Chinese");
  // Only two-character prefixes are accepted, so the whole abbreviation "Eng" is refused.
  EXPECT_EQ(language_of_table_prefix("Eng"), std::nullopt);
  // Every language's table prefix names it alone.
  for (const LanguageAbbreviation& row : kLanguageAbbreviations)
    EXPECT_EQ(language_of_table_prefix(row.abbreviation.substr(0, 2)), row.name);
}

}  // namespace
}  // namespace orvik::core
