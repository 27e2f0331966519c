/*
 * Drives the WPS forms through post() and checks what each one leaves behind: the raised action
 * 17, the WPS mode in the apply parameters, the WPS_type setting, and the state and PIN files.
 * Push button and both accepted PIN lengths start a session. A bad or missing PIN answers 400 and
 * leaves every file and setting as it was. Cancel writes state "5" and a result wait of "3".
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "apply/lists/list_test_support.h"
#include "apply/wireless/wireless_forms.h"

namespace orvik::apply {
namespace {

using WpsFormTest = testing::ListTest;

TEST_F(WpsFormTest, PushButtonAndPinSessionsStart) {
  EXPECT_EQ(post("submit_flag=wps"), 200);
  EXPECT_TRUE(apply_state().raised(17));
  EXPECT_EQ(apply_state().parameters.wps_mode, kWpsPushButton);
  EXPECT_EQ(setting("WPS_type"), "Push Button");
  EXPECT_EQ(read("/tmp/wps_process_state"), "start");

  // These are the two lengths is_wps_pin accepts, 4 and 8 digits. The state file is reset to "0"
  // first, so the later "start" can only come from this post.
  for (std::string_view pin : {"1234", "12345670"}) {
    write("/tmp/wps_process_state", "0");
    EXPECT_EQ(post("submit_flag=wps_pin&hidden_PIN=" + std::string(pin)), 200);
    EXPECT_TRUE(apply_state().raised(17));
    EXPECT_EQ(apply_state().parameters.wps_mode, kWpsClientPin);
    EXPECT_EQ(setting("WPS_type"), "PIN Number");
    EXPECT_EQ(read("/tmp/wps_client_pin"), pin);
    EXPECT_EQ(read("/tmp/wps_process_state"), "start");
  }
}

// A PIN session with no usable PIN does not start: the PIN command would
// otherwise run with whatever PIN an earlier session left behind.
TEST_F(WpsFormTest, BadPinRefusesTheSession) {
  struct Case {
    std::string_view body;
    std::string_view console;
  };
  // Seven digits fails the length test and a letter fails the digit test. An empty value has
  // length zero. A body with no hidden_PIN gives no value at all, so nothing is printed.
  const Case cases[] = {
      {"&hidden_PIN=1234567", "WPS pin length error!"},
      {"&hidden_PIN=12a45678", "WPS pin error!"},
      {"&hidden_PIN=", "WPS pin length error!"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Known contents are placed before each post, so the checks below prove that the refused post
    // changed nothing.
    write("/tmp/wps_client_pin", "87654321");
    write("/tmp/wps_process_state", "0");
    set("WPS_type", "Push Button");
    EXPECT_EQ(post("submit_flag=wps_pin" + std::string(c.body)), 400);
    EXPECT_FALSE(apply_state().raised(17));
    EXPECT_EQ(read("/tmp/wps_client_pin"), "87654321");
    EXPECT_EQ(read("/tmp/wps_process_state"), "0");
    EXPECT_EQ(setting("WPS_type"), "Push Button");
    // Only the missing-field case prints nothing, so the console is checked for the other cases
    // alone.
    if (!c.console.empty()) {
      ASSERT_FALSE(console_lines().empty());
      EXPECT_EQ(console_lines().back(), c.console);
    }
  }
}

TEST_F(WpsFormTest, CancelMarksWpsStoppedAndWaitsThreeSeconds) {
  write("/tmp/wps_process_state", "start");
  EXPECT_EQ(post("submit_flag=stop_wps_status"), 200);
  EXPECT_EQ(apply_state().parameters.wps_mode, kWpsCancel);
  EXPECT_EQ(read("/tmp/wps_process_state"), "5");
  EXPECT_EQ(core::request().result_wait, "3");
}

}  // namespace
}  // namespace orvik::apply
