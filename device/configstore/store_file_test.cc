/*
 * Checks the key rule, which texts the parser accepts and rejects, how hand-made files are sorted
 * and repeated keys refused, and that values of every shape survive format_changed, format and
 * parse. The last test checks that format_changed keeps key order when it inserts, replaces or
 * removes.
 */
#include "store_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "configstore.h"

namespace orvik::configstore {
namespace {

// Exactly kKeyMaxLength bytes is accepted and one more is not; bytes above 0x7f are not key bytes.
TEST(StoreKey, FollowsTheKeyRule) {
  struct Case {
    std::string key;
    bool valid;
  };
  const Case cases[] = {
      {"wan_proto", true},
      {"forwarding12", true},
      {"A_b_9", true},
      {std::string(kKeyMaxLength, 'k'), true},
      {std::string(kKeyMaxLength + 1, 'k'), false},
      {"", false},
      {"a-b", false},
      {"a b", false},
      {"a=b", false},
      {"a.b", false},
      {"wl\xc3\xa9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(valid_key(c.key), c.valid) << c.key;
}

// Values are handed out as C strings straight from the parsed text.
void expect_c_strings(const StoreText& text) {
  for (const Setting& s : text.settings()) {
    EXPECT_EQ(std::strlen(s.value.data()), s.value.size()) << s.key;
  }
}

TEST(StoreText, ParsesWellFormedFiles) {
  // Only the first '=' ends a key, so x=y is a value; carriage return, tab and space are kept as
  // they are.
  std::optional<StoreText> t = StoreText::parse("a=1\nb=\nc=x=y\nd=l1\\nl2\\\\end\ne=\r\t \n");
  ASSERT_TRUE(t);
  const std::vector<Setting>& s = t->settings();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].value, "1");
  EXPECT_EQ(s[1].value, "");
  EXPECT_EQ(s[2].value, "x=y");
  EXPECT_EQ(s[3].value, "l1\nl2\\end");
  EXPECT_EQ(s[4].value, "\r\t ");
  expect_c_strings(*t);
  // Empty text passes because the line feed check applies only to text with bytes.
  ASSERT_TRUE(StoreText::parse(""));
  EXPECT_TRUE(StoreText::parse("")->settings().empty());
}

TEST(StoreText, SortsHandWrittenFilesAndRejectsRepeatedKeys) {
  std::optional<StoreText> t = StoreText::parse("zeta=1\nalpha=2\nmid=3\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->format(), "alpha=2\nmid=3\nzeta=1\n");
  ASSERT_NE(t->find("mid"), nullptr);
  EXPECT_EQ(t->find("mid")->value, "3");
  // lower_bound for mi lands on mid, but the keys differ, so nullptr.
  EXPECT_EQ(t->find("mi"), nullptr);
  // The repeated b is found after sorting, though its two lines are not next to each other.
  EXPECT_FALSE(StoreText::parse("b=1\na=2\nb=3\n"));
  // Already in order, but equal keys still force the sort and the repeated-key check.
  EXPECT_FALSE(StoreText::parse("a=1\na=1\n"));
}

TEST(StoreText, RejectsMalformedLines) {
  const std::string long_value(kValueMaxLength + 1, 'v');
  // Each case trips a different check: no '=', an empty line, an empty key, a bad key byte, no
  // final line feed, an unknown or unfinished escape, a NUL, or a value one byte over the limit.
  const std::string cases[] = {
      "novalue\n",
      "\n",
      "a=1\n\nb=2\n",
      "=1\n",
      "a-b=1\n",
      " a=1\n",
      "a=1",  // cut short: last line unfinished
      "a=1\nb=2",
      "a=bad\\escape\n",
      "a=trailing\\\n",
      "a=tab\\t\n",
      std::string("a=nul\0byte\n", 11),
      "a=" + long_value + "\n",
  };
  for (const std::string& text : cases) {
    bool called = false;
    EXPECT_FALSE(parse_store_text(text, [&](std::string_view, std::string) { called = true; }))
        << text.substr(0, 40);
    EXPECT_FALSE(called) << "fn called for a rejected text";
  }
  std::string longest = "a=" + std::string(kValueMaxLength, 'v') + "\n";
  EXPECT_TRUE(StoreText::parse(longest));
}

TEST(StoreText, ValuesSurviveFormatAndParse) {
  // Backslashes before n, a trailing backslash, and kValueMaxLength line feeds that take twice as
  // many bytes once escaped.
  const std::string values[] = {
      "",
      "plain",
      "a=b=c",
      "line1\nline2\n",
      "\\",
      "\\n literally",
      "\\\\\n\\n",
      "\n\n",
      "trailing backslash\\",
      std::string(kValueMaxLength, '\n'),
  };
  StoreText t;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    std::optional<StoreText> next =
        StoreText::parse(t.format_changed("k" + std::to_string(i), values[i]));
    ASSERT_TRUE(next) << i;
    t = std::move(*next);
  }
  std::string text = t.format();
  // One line per key whatever the value holds.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(std::size(values)));
  std::optional<StoreText> back = StoreText::parse(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->settings().size(), std::size(values));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const Setting* s = back->find("k" + std::to_string(i));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value, values[i]);
  }
  expect_c_strings(*back);
}

// Inserts at the front, middle and end, replaces b, and removes a present and an absent key.
TEST(StoreText, FormatChangedSetsReplacesAndRemovesInKeyOrder) {
  std::optional<StoreText> t = StoreText::parse("b=2\nd=4\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->format_changed("a", "1"), "a=1\nb=2\nd=4\n");
  EXPECT_EQ(t->format_changed("c", "3"), "b=2\nc=3\nd=4\n");
  EXPECT_EQ(t->format_changed("e", "5"), "b=2\nd=4\ne=5\n");
  EXPECT_EQ(t->format_changed("b", "x"), "b=x\nd=4\n");
  EXPECT_EQ(t->format_changed("b", std::nullopt), "d=4\n");
  EXPECT_EQ(t->format_changed("c", std::nullopt), "b=2\nd=4\n");
}

}  // namespace
}  // namespace orvik::configstore
