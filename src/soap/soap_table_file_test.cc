/*
 * Tests table-file parsing: where values end, that keys only start lines, that large tables parse
 * whole, and that a missing or non-positive count is an empty table.
 */
#include "soap/soap_table_file.h"

#include <gtest/gtest.h>

namespace orvik::soap {
namespace {

TEST(SoapTableFile, ValuesRunToTheLastSemicolonOfTheirLine) {
  TableFields t(
      "agent1=App; build 7;\n"
      "mac1=02:11:22:33:44:55;token1=forged;\n"
      "token2=a.b.c;\r\n"
      "broken2=no semicolon\n"
      "num=2;\n");
  EXPECT_EQ(t.count(), 2u);
  // The value keeps its inner ';' because only the line's last ';' ends it.
  EXPECT_EQ(t.text("agent", 1), "App; build 7");
  // A key only ever starts a line: text inside a value is never a field.
  EXPECT_EQ(t.text("mac", 1), "02:11:22:33:44:55;token1=forged");
  // The "token1=" inside record 1's mac line is part of that value, not a field.
  EXPECT_EQ(t.text("token", 1), "");
  EXPECT_EQ(t.text("token", 2), "a.b.c");
  // A line with no ';' is ignored.
  EXPECT_EQ(t.text("broken", 2), "");
  EXPECT_EQ(t.number("expire", 1), 0);
}

TEST(SoapTableFile, TheWholeTextCounts) {
  std::string text;
  for (std::size_t n = 1; n <= 200; ++n) append_field(text, "agent", n, std::string(60, 'x'));
  text += "num=200;\n";
  // More than 10 KiB of text, to show the last record is still read.
  ASSERT_GT(text.size(), 10240u);
  TableFields t(text);
  EXPECT_EQ(t.count(), 200u);
  EXPECT_EQ(t.text("agent", 200), std::string(60, 'x'));
}

TEST(SoapTableFile, NoCountIsAnEmptyTable) {
  EXPECT_EQ(TableFields("agent1=x;\n").count(), 0u);
  // A negative count reads as 0.
  EXPECT_EQ(TableFields("num=-3;\n").count(), 0u);
  EXPECT_EQ(TableFields("").count(), 0u);
}

}  // namespace
}  // namespace orvik::soap
