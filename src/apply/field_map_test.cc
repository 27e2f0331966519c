/*
 * Tests field maps and setting restore against the language test fixture's settings, and the WPS
 * guard's refusal of wireless changes, resetting the shared apply state before each test or case.
 */
#include "apply/field_map.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "apply/action_flags.h"
#include "apply/form_dispatch.h"
#include "core/request_context.h"
#include "template/strings/language_test_support.h"

namespace orvik::apply {
namespace {

class FieldMapTest : public template_::testing::LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    // apply_state is shared, so earlier values noted by one test would otherwise be restored in
    // the next.
    apply_state() = ApplyState{};
  }
};

TEST_F(FieldMapTest, PresentFieldsAreStoredAbsentOnesLeftAlone) {
  set("kept", "old");
  set("cleared", "old");
  constexpr std::array<FieldMapping, 4> kMap{{
      {"ssid", "wl_ssid"}, {"ssid", "wl_ssid_copy"}, {"absent", "kept"}, {"empty", "cleared"}}};
  FormFields form("ssid=home+net&empty=");
  apply_field_map(kMap, form.fields());
  EXPECT_EQ(setting("wl_ssid"), "home net");
  EXPECT_EQ(setting("wl_ssid_copy"), "home net");
  EXPECT_EQ(setting("kept"), "old");
  EXPECT_EQ(setting("cleared"), "");
}

// wl_ssid is stored twice but noted once, so restore yields "before"; wl_new_key had no earlier
// value and reads empty after restore; other_client_token was never stored, so the other client's
// change survives.
TEST_F(FieldMapTest, RestorePutsBackOnlyThisSubmissionsWrites) {
  set("wl_ssid", "before");
  set("other_client_token", "87654321");
  store_setting("wl_ssid", "first");
  store_setting("wl_ssid", "second");
  store_setting("wl_new_key", "x");
  set("other_client_token", "11112222");  // another client, meanwhile
  restore_settings();
  EXPECT_EQ(setting("wl_ssid"), "before");
  EXPECT_EQ(setting("wl_new_key"), "");
  EXPECT_EQ(setting("other_client_token"), "11112222");
}

TEST_F(FieldMapTest, WirelessChangesAreRefusedWhileWpsRuns) {
  struct Case {
    const char* wps_state;
    bool refused;
  };
  // The daemon state is matched as "2", "3" or "start" in any case; "1", empty and "started" leave
  // the change standing.
  const Case cases[] = {{"start", true}, {"START", true}, {"2", true}, {"3", true},
                        {"1", false},    {"", false},     {"started", false}};
  for (const Case& c : cases) {
    set("wl_ssid", "before");
    write(std::string(kWpsStateFile), c.wps_state);
    apply_state() = ApplyState{};
    // A nonzero wait shows that a refusal overwrites it with "0".
    core::request().result_wait = "60";
    store_setting("wl_ssid", "after");
    apply_state().raise(16);
    wps_guard(apply_state());
    EXPECT_EQ(setting("wl_ssid"), c.refused ? "before" : "after") << c.wps_state;
    EXPECT_EQ(apply_state().raised(16), !c.refused) << c.wps_state;
    EXPECT_EQ(core::request().result_wait.value_or(""), c.refused ? "0" : "60") << c.wps_state;
    EXPECT_EQ(setting("wps_alert"), c.refused ? "1" : "0") << c.wps_state;
  }
}

}  // namespace
}  // namespace orvik::apply
