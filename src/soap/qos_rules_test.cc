/*
 * Table-driven checks of the QoS record helpers: port merging; entry text for all four categories,
 * plus short and line-broken records; priority conversion both ways; the in-place priority
 * rewrite; and the word filter for names. Each loop streams the input with a failure, so a failed
 * case names itself.
 */
#include "soap/qos_rules.h"

#include <gtest/gtest.h>

namespace orvik::soap {
namespace {

// Each case gives x, y and the expected text; the trailing notes say which rule of
// merge_port_values the case reaches.
TEST(QoSRules, MergingTheTwoHalvesPortValues) {
  struct Case {
    std::string_view x, y, merged;
  } cases[] = {
      {"100", "100", "100"},
      {"80", "443,8080", "443,8080,80"},
      {"80,443", "8080,443", "8080,80,443"},  // only the pieces x lacks
      {"100,200", "200,300", "100,200"},      // y's first piece is in x: x alone
      {"1000", "100", "1000"},                // "occurs" is a text search, not a piece match
      {"1", "2\n3", "2,3,1"},                 // line feeds separate pieces too
      {"1", "2,,3", "2,3,1"},
      {"100", "", "100"},
  };
  for (const Case& c : cases) EXPECT_EQ(merge_port_values(c.x, c.y), c.merged) << c.x << " + " << c.y;
}

// Rule 2 shows secondary ports merged ahead of the primary's. Rule 6 has a used secondary yet gets
// no merge, because only categories 0 and 1 read it. Rule 9 shows a one-field record falling to
// the MAC branch with empty columns.
TEST(QoSRules, EntriesOfEachCategory) {
  struct Case {
    QoSRule rule;
    std::string_view entry;
  } cases[] = {
      {{1, "Cam 0 Add 1 TCP 100 200 ---- ----", "Cam 0 Add 1 UDP 100 200 ---- ----"},
       "@1;Cam;Applications;High;Cam Applications;TCP/UDP;100;200"},
      {{2, "Cam 0 Add 0 TCP 100 200 ---- ----", "Cam 0 Add 0 UDP 300 400 ---- ----"},
       "@2;Cam;Applications;Highest;Cam Applications;TCP/UDP;300,100;400,200"},
      {{3, "Quake 1 Quake-3 0 UDP 27910 27919 ---- ----", "0"},
       "@3;Quake;Online Gaming;Highest;Online Gaming Quake 3;UDP;27910;27919"},
      {{4, "Chat 0 MSN_messenger 2 TCP 1863 1863 ---- ----", "0"},
       "@4;Chat;Applications;Normal;MSN messenger Applications;TCP;1863;1863"},
      {{5, "Fps 1 Add 2 UDP 5000 5010 ---- ----", "0"},
       "@5;Fps;Online Gaming;Normal;Online Gaming Fps;UDP;5000;5010"},
      {{6, "LAN_Port_2 2 2 2 ---- ---- ---- ---- ----", "LAN_Port_2 2 2 2 ---- ---- ---- ---- ----"},
       "@6;LAN_Port_2;Ethernet LAN Port;Normal;LAN Port 2;;2;"},
      {{7, "Pri_MAC_334455 3 ---- 9 ---- ---- ---- phone 02:11:22:33:44:55", "0"},
       "@7;Pri_MAC_334455;MAC Address;Low;MAC 02:11:22:33:44:55;;02:11:22:33:44:55;phone"},
      // Records may be broken by line feeds; short ones show empty fields.
      {{8, "Odd\n0 Add 3 TCP\n1 2", "0"}, "@8;Odd;Applications;Low;Odd Applications;TCP;1;2"},
      {{9, "Bare", "0"}, "@9;Bare;MAC Address;Low;MAC ;;;"},
  };
  for (const Case& c : cases) EXPECT_EQ(qos_rule_entry(c.rule), c.entry) << c.rule.primary;
}

// Wrong case, a trailing blank, an empty word and an absent word all give no character, while
// priority_word maps an unknown field such as "----" to "Low".
TEST(QoSRules, PriorityWordsBothWays) {
  struct Case {
    std::optional<std::string_view> word;
    std::optional<char> priority;
  } cases[] = {
      {"Highest", '0'}, {"High", '1'}, {"Normal", '2'}, {"Low", '3'},
      {"high", std::nullopt}, {"Highest ", std::nullopt}, {"", std::nullopt}, {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(priority_of_word(c.word), c.priority) << c.word.value_or("(none)");
  EXPECT_EQ(priority_word("1"), "High");
  EXPECT_EQ(priority_word("----"), "Low");
}

// The third record has only three fields, so it comes back unchanged.
TEST(QoSRules, PriorityReplacedInTheFourthFieldOnly) {
  EXPECT_EQ(with_priority("Cam 0 Add 1 TCP 100 200 ---- ----", '3'), "Cam 0 Add 3 TCP 100 200 ---- ----");
  EXPECT_EQ(with_priority("LAN_Port_1 2 1 1 ---- ---- ---- ---- ----", '0'),
            "LAN_Port_1 2 1 0 ---- ---- ---- ---- ----");
  EXPECT_EQ(with_priority("Cam 0 Add", '3'), "Cam 0 Add");
}

// Exactly kQoSNameMax bytes pass and one more fails; tabs, line feeds and DEL are rejected as well
// as blanks.
TEST(QoSRules, WordsARecordCanHold) {
  EXPECT_TRUE(is_qos_word("phone-1", kQoSDeviceNameMax));
  EXPECT_TRUE(is_qos_word(std::string(kQoSNameMax, 'a'), kQoSNameMax));
  for (std::string_view bad : {"", "my phone", "tab\there", "line\nfeed", "del\x7f"})
    EXPECT_FALSE(is_qos_word(bad, kQoSNameMax)) << bad;
  EXPECT_FALSE(is_qos_word(std::string(kQoSNameMax + 1, 'a'), kQoSNameMax));
}

}  // namespace
}  // namespace orvik::soap
