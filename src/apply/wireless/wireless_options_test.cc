/*
 * Posts the radio option forms through the list fixture and checks the stored settings, the raised
 * actions, the WDS address file and the recorded commands. SetUp writes the firmware region file
 * as "NA", so the advanced form stores its fields. One test overwrites the file with "ZZ" and sees
 * only the time stamp stored. The cases cover both radios' advanced settings, the shared
 * access-control switch, the coexistence actions, the hidden channel options and the antennas.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "apply/lists/list_test_support.h"
#include "apply/wireless/wireless_forms.h"

namespace orvik::apply {
namespace {

class WirelessOptionsTest : public testing::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    write("/tmp/firmware_region", "NA\n");
  }
};

TEST_F(WirelessOptionsTest, AdvancedSettingsOfBothRadios) {
  set("wds_endis_fun", "1");
  set("wla_wds_endis_fun", "1");
  set("wps_lock_down", "1");
  set("wla_implicit_bf", "1");
  // One post switches the 2.4 GHz radio off and the 5 GHz radio on, so only the 2.4 GHz WDS switch
  // is dropped. Beamforming "0" differs from the stored "1", so it is written.
  EXPECT_EQ(post("submit_flag=wlan_adv&endis_pin=0&wl_enable_router=0&wds_change_ip=192.168.1.250"
                 "&wl_rts=2000&wl_frag=2100&wl_enable_shortpreamble=2&wl_tx_ctrl=75&endis_wsc_config=5"
                 "&wladv_endis_wmm=1&wladv_enable_schedule=1&tx_power_ctrl=50&wla_enable_router=1"
                 "&hid_wla_beamforming=0&wla_rts=1900&wla_tx_ctrl=60&endis_wsc_config_a=1&hid_wla_ht160=1"),
            200);
  EXPECT_TRUE(apply_state().raised(16));
  EXPECT_EQ(setting("wla_endis_pin"), "0");
  EXPECT_EQ(setting("endis_pin"), "0");
  EXPECT_EQ(setting("endis_wl_radio"), "0");
  EXPECT_EQ(setting("wds_endis_fun"), "0") << "a radio switched off drops WDS";
  EXPECT_EQ(read("/tmp/wds_change_ip"), "192.168.1.250");
  EXPECT_EQ(setting("wl_rts"), "2000");
  EXPECT_EQ(setting("wl_plcphdr"), "2");
  EXPECT_EQ(setting("wps_status"), "5");
  EXPECT_EQ(setting("wl_tpscale"), "50");
  // The lock-down was "1" and the PIN was turned off, so it is cleared to "0".
  EXPECT_EQ(setting("wps_lock_down"), "0");
  EXPECT_EQ(setting("endis_wla_radio"), "1");
  EXPECT_EQ(setting("wla_wds_endis_fun"), "1");
  EXPECT_EQ(setting("wla_implicit_bf"), "0");
  EXPECT_EQ(setting("wla_rts"), "1900");
  EXPECT_EQ(setting("wla_wps_status"), "1");
  EXPECT_EQ(setting("wla_ht160"), "1");
  EXPECT_FALSE(setting("config_timestamp").empty());

  set("wps_pin_history_failures", "3");
  // A post holding only endis_pin=1 still resets the failure count from 3 to 0.
  post("submit_flag=wlan_adv&endis_pin=1");
  EXPECT_EQ(setting("wps_pin_history_failures"), "0");
}

TEST_F(WirelessOptionsTest, AdvancedSettingsOutsideTheRegionTableKeepOnlyTheTimeStamp) {
  // With this region the stored fields stay empty, while the time stamp is still set.
  write("/tmp/firmware_region", "ZZ\n");
  post("submit_flag=wlan_adv&endis_pin=0&wl_rts=2000");
  EXPECT_EQ(setting("wl_rts"), "");
  EXPECT_EQ(setting("endis_pin"), "");
  EXPECT_FALSE(setting("config_timestamp").empty());
}

// The WPS result depends on the list count and both security types set before the post.
TEST_F(WirelessOptionsTest, AccessControlSwitchServesBothRadios) {
  set("wl_acl_num", "0");
  set("wl_sectype", "4");
  set("wla_sectype", "4");
  EXPECT_EQ(post("submit_flag=wlacl_apply&wl_access_ctrl_on=1"), 200);
  EXPECT_TRUE(apply_state().raised(16));
  EXPECT_EQ(setting("wl_access_ctrl_on"), "1");
  EXPECT_EQ(setting("wla_access_ctrl_on"), "1");
  EXPECT_EQ(setting("endis_wl_wps"), "0") << "an empty list that is on leaves WPS no station";
  EXPECT_EQ(setting("endis_wla_wps"), "0");
}

TEST_F(WirelessOptionsTest, CoexistenceRaisesItsActions) {
  // A restart flag of "1" raises 52 in addition to 51 and 55.
  post("submit_flag=wifi_channel_coexist&hidd_coexist_flag=0&hidd_a_coexist_flag=1&hidd_wifi_restart_flag=1");
  EXPECT_EQ(setting("wl_disablecoext"), "0");
  EXPECT_EQ(setting("wla_disablecoext"), "1");
  EXPECT_EQ(apply_state().parameters.coexist_2g, "0");
  EXPECT_EQ(apply_state().parameters.coexist_5g, "1");
  EXPECT_TRUE(apply_state().raised(51));
  EXPECT_TRUE(apply_state().raised(55));
  EXPECT_TRUE(apply_state().raised(52));
  EXPECT_EQ(setting("wl_wifi_restart_tag"), "1");

  // With a restart flag of "0", 52 is not raised, although the tag is still stored.
  post("submit_flag=wifi_channel_coexist&hidd_coexist_flag=1&hidd_a_coexist_flag=1&hidd_wifi_restart_flag=0");
  EXPECT_FALSE(apply_state().raised(52));

  // Without the 5 GHz flag nothing is stored, so wl_disablecoext keeps the "1" from the previous
  // post.
  post("submit_flag=wifi_channel_coexist&hidd_coexist_flag=1");
  EXPECT_FALSE(apply_state().raised(51)) << "both flags are needed";
  EXPECT_FALSE(apply_state().raised(55));
  EXPECT_EQ(setting("wl_disablecoext"), "1");
}

TEST_F(WirelessOptionsTest, HiddenChannelAndAntennas) {
  post("submit_flag=wifi_trvn_hidden_channel&hidd_chan=2&hidd_simple_mod=5");
  EXPECT_EQ(setting("hidden_channel_flag"), "2");
  EXPECT_EQ(setting("wl_simple_mode"), "5");

  post("submit_flag=manual_set_ant&gn_mode=1&s_g_group=3&an_mode=0&s_a_group=2");
  EXPECT_EQ(setting("ant_g_mode"), "1");
  EXPECT_EQ(setting("ant_g_select"), "3");
  EXPECT_EQ(setting("ant_a_mode"), "0");
  EXPECT_EQ(setting("ant_a_select"), "2");
  ASSERT_FALSE(commands().empty());
  // The antenna program is recorded as an argv command with no arguments after its path.
  EXPECT_EQ(commands().back(), "argv\t/sbin/antenna-set");
}

}  // namespace
}  // namespace orvik::apply
