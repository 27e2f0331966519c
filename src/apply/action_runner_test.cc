/*
 * Checks the runner's fixed step order and the wait rule from form dispatch. It then runs raised
 * actions inside the language test fixture, which records the commands and console lines that the
 * actions produce. The order test compares every id in sequence and checks that no step lacks a
 * function. Where several actions run, the runner tests compare relative positions of recorded
 * commands instead of exact lists.
 */
#include "apply/action_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <vector>

#include "apply/form_dispatch.h"
#include "template/strings/language_test_support.h"

namespace orvik::apply {
namespace {

TEST(ActionOrder, IsTheDevicesFixedOrder) {
  // These are the 63 ids in run order; any change to kOrder must be mirrored here.
  constexpr std::array kExpected{71, 69, 70, 42, 40, 41, 13, 1,  43, 36, 37, 68, 6,  14, 12, 4,
                                 2,  3,  16, 49, 45, 9,  10, 5,  17, 48, 20, 18, 19, 11, 8,  22,
                                 23, 25, 26, 29, 27, 28, 24, 30, 31, 32, 33, 38, 39, 47, 65, 15,
                                 51, 55, 52, 53, 54, 57, 59, 60, 61, 62, 63, 64, 58, 66, 72};
  std::vector<int> ids;
  for (const ApplyAction& a : action_order()) {
    ids.push_back(a.id);
    EXPECT_NE(a.run, nullptr) << a.id;
  }
  EXPECT_EQ(ids, std::vector<int>(kExpected.begin(), kExpected.end()));
}

TEST(WaitRule, FirstMatchingLineWins) {
  struct Case {
    std::vector<int> raised;
    std::optional<std::string_view> wait;
  };
  // The pairs show precedence. {25, 4} gives "10" although 4 alone gives "1", and {51, 14} gives
  // "5" although 14 alone gives "4". Ids 1, 2 and 13, and the empty set, give no wait at all.
  const Case cases[] = {
      {{16, 25}, "60"}, {{52}, "60"},  {{25, 4}, "10"}, {{26}, "10"}, {{48, 33}, "1"},
      {{4}, "1"},       {{51, 14}, "5"}, {{33}, "5"},    {{14}, "4"},  {{1, 2, 13}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    ApplyState state;
    for (int id : c.raised) state.raise(id);
    EXPECT_EQ(wait_for_flags(state), c.wait) << c.raised.size();
  }
}

}  // namespace
}  // namespace orvik::apply

namespace orvik::apply {
namespace {

class RunnerTest : public template_::testing::LanguageTest {
 protected:
  std::vector<std::string> run(std::initializer_list<int> raised, ActionParameters parameters = {}) {
    ApplyState state;
    state.parameters = std::move(parameters);
    for (int id : raised) state.raise(id);
    run_raised_actions(state);
    return commands();
  }

  // Returns the index of the first recorded line containing part, or lines.size() when none does,
  // which is why the route position is asserted before the comparisons.
  static std::size_t position(const std::vector<std::string>& lines, std::string_view part) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(part) != std::string::npos) return i;
    return lines.size();
  }
};

TEST_F(RunnerTest, SeveralFlagsRunInTheFixedOrderNotTheRaisedOne) {
  // Raised as 11, 16, 13 but expected as the LAN step (13), then wireless (16), then routing (11),
  // the order of kOrder.
  auto lines = run({11, 16, 13});
  const std::size_t lan = position(lines, "lan-svc restart");
  const std::size_t radio = position(lines, "wlan updateconf");
  const std::size_t route = position(lines, "route-svc stop");
  ASSERT_LT(route, lines.size());
  EXPECT_LT(lan, radio);
  EXPECT_LT(radio, route);
  EXPECT_GT(position(lines, "wlan down >/dev/console;wlan up >/dev/console;"), radio);
}

TEST_F(RunnerTest, ActionsThatFindNothingToDoRunNothing) {
  set("led_blinking_setting", "7");
  // No endis_connect field: no link command; no /tmp/Aclmacaddr: no removal.
  EXPECT_TRUE(run({57, 5, 45}).empty());
  // Action 57 with "7" falls to the default branch of action_led, which only writes a console
  // line.
  auto console = console_lines();
  EXPECT_NE(std::find(console.begin(), console.end(), "Invalid led_blinking_setting: 7"), console.end());
}

TEST_F(RunnerTest, UsageReportVerbFollowsTheAgreement) {
  set("agree_collect_TC", "1");
  // Recorded commands take the form "shell", a tab, then the full shell line.
  EXPECT_EQ(run({8}), std::vector<std::string>{"shell\t/usr/sbin/usage-report-svc boot manully > /dev/console"});
}

TEST_F(RunnerTest, ConnectRestartsTheWanManually) {
  set("wan_proto", "pppoe");
  ActionParameters connect;
  connect.link_command = '3';
  EXPECT_EQ(run({5}, connect), std::vector<std::string>{"shell\t/usr/sbin/wan-svc restart manually > /dev/console"});
}

}  // namespace
}  // namespace orvik::apply
