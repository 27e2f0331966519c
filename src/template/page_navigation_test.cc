/*
 * Tests the home-frame link functions. bas_main_link switches only on set_wireless_tag being "1"
 * and leaves that setting as it was. adv_main_link follows the earliest raised switch in its fixed
 * order and resets only that one.
 */
#include "template/page_navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

class PageNavigationTest : public testing::TemplateTest {};

TEST_F(PageNavigationTest, BasicHomeOpensWirelessOnlyWhenAsked) {
  EXPECT_EQ(call(bas_main_link), "basic_wait.htm");
  set("set_wireless_tag", "1");
  EXPECT_EQ(call(bas_main_link), "WLG_wireless.htm");
  EXPECT_EQ(setting("set_wireless_tag"), "1");
}

TEST_F(PageNavigationTest, AdvancedHomeFollowsTheFirstRaisedSwitchOnce) {
  struct Case {
    std::initializer_list<const char*> raised;
    const char* page;
    const char* cleared;  // nullptr: none
  };
  const Case cases[] = {
      {{}, "BAS_basic.htm", nullptr},
      {{"show_rae"}, "rae_main.htm", "show_rae"},
      {{"show_bridge", "show_rae"}, "WLG_bridge.htm", "show_bridge"},
      {{"show_ap", "show_bridge"}, "WLG_wap.htm", "show_ap"},
      {{"from_nowan_retry", "show_ap"}, "BRS_03A_A_noWan_check_net.html", "from_nowan_retry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // All four switches return to "0" each round, because earlier cases leave later-raised
    // switches at "1".
    for (const char* key : {"from_nowan_retry", "show_ap", "show_bridge", "show_rae"}) set(key, "0");
    for (const char* key : c.raised) set(key, "1");
    EXPECT_EQ(call(adv_main_link), c.page);
    for (const char* key : c.raised) {
      // Only the switch that was followed drops to "0"; the others raised with it keep "1" for a
      // later call.
      EXPECT_EQ(setting(key), c.cleared && std::string(key) == c.cleared ? "0" : "1") << key;
    }
  }
}

}  // namespace
}  // namespace orvik::template_
