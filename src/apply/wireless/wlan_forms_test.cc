/*
 * Tests the wlan, guest and bridge_wlan forms by posting URL-encoded bodies through the ListTest
 * fixture and reading back settings, raised flags and console lines. kWlanBody is a complete wlan
 * form that passes every check, and wlan_with builds variants of it by replacing single values.
 * The fixture writes the region file with WW so the region check passes, unless a test rewrites
 * it. The radio status files and hidden_channel_flag are set per test. Refusal tests expect a 400
 * answer, flag 16 not raised, and the earlier settings left in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "apply/lists/list_test_support.h"
#include "apply/wireless/wireless_forms.h"

namespace orvik::apply {
namespace {

// Both bands' basics, each with WPA2 and a changed passphrase.
constexpr std::string_view kWlanBody =
    "submit_flag=wlan&wl_enable_ssid_broadcast=1&wl_ssid=Home&wl_WRegion=5&wl_hidden_wlan_channel=0"
    "&wl_hidden_wlan_mode=1&opmode_bg=300&wl_mode=1&wl_apply_flag=1&wl_hidden_sec_type=4"
    "&wl_sec_wpaphrase_len=10&wpa2_press_flag=1&wl_hidden_wpa_psk=secret2400"
    "&wla_tx_ctrl=80&hid_enable_coexist=1&wla_enable_ssid_broadcast=1&hidden_enable_video=0"
    "&change_region_flag=0&wla_ssid=Home-5G&wla_hidden_wlan_channel=36&wla_hidden_wlan_mode=9"
    "&wla_WRegion=7&qca_wireless_region=US&wla_hidden_sec_type=5&wla_sec_wpaphrase_len=11"
    "&wla_wpas_press_flag=1&wla_hidden_wpa_psk=secret50000&wl_tx_ctrl=90";

class WlanFormTest : public testing::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // WW counts as a known region. The region test shows XX and lowercase ww storing nothing,
    // while an empty file stores.
    write("/tmp/firmware_region", "WW\n");
  }

  // The "wlan" body with the values of some of its fields replaced.
  static std::string wlan_with(
      std::initializer_list<std::pair<std::string_view, std::string_view>> changes) {
    // Each field is found by "&name=", so only fields after the first one can be changed;
    // submit_flag, which is first, never is.
    std::string body(kWlanBody);
    for (const auto& [field, value] : changes) {
      const std::string name = "&" + std::string(field) + "=";
      const std::size_t at = body.find(name);
      EXPECT_NE(at, std::string::npos) << field;
      if (at == std::string::npos) continue;
      const std::size_t start = at + name.size();
      // Replaces the value up to the next '&'. When find returns npos, min cuts it to the body
      // size, so the last field is replaced up to the end. Values go in raw, so callers pass them
      // URL-encoded.
      body.replace(start, std::min(body.find('&', start), body.size()) - start, value);
    }
    return body;
  }
  // A shorthand for changing one field.
  static std::string wlan_with(std::string_view field, std::string_view value) {
    return wlan_with({{field, value}});
  }
};

// The full body answers 200 and raises flag 16. wl_simple_mode stays 1 because mode 1 is outside 3
// to 5. wla_simple_mode keeps the raw 9, and wl_type ends as wlan_an.
TEST_F(WlanFormTest, StoresBothBandsAndRestartsTheRadios) {
  EXPECT_EQ(post(kWlanBody), 200);
  EXPECT_TRUE(apply_state().raised(16));
  EXPECT_EQ(setting("endis_ssid_broadcast"), "1");
  EXPECT_EQ(setting("wl_ssid"), "Home");
  EXPECT_EQ(setting("wl_country"), "5");
  EXPECT_EQ(setting("wl_country_code"), "5");
  EXPECT_EQ(setting("wl_channel"), "0");
  EXPECT_EQ(setting("wl_hidden_channel"), "0");
  EXPECT_EQ(setting("wl_simple_mode"), "1");
  EXPECT_EQ(setting("wl_sectype"), "4");
  EXPECT_EQ(setting("wl_wpa2_psk"), "secret2400");
  EXPECT_EQ(setting("wla_txctrl"), "80");
  EXPECT_EQ(setting("wl_disablecoext"), "1");
  EXPECT_EQ(setting("wla_ssid"), "Home-5G");
  EXPECT_EQ(setting("wla_country"), "7");
  EXPECT_EQ(setting("wla_channel"), "36");
  EXPECT_EQ(setting("wla_simple_mode"), "9");
  EXPECT_EQ(setting("qca_wireless_region"), "US");
  EXPECT_EQ(setting("wla_sectype"), "5");
  EXPECT_EQ(setting("wla_wpas_psk"), "secret50000");
  EXPECT_EQ(setting("wl_txctrl"), "90");
  EXPECT_EQ(setting("wl_type"), "wlan_an");
  EXPECT_EQ(setting("wps_status"), "5");
  EXPECT_EQ(setting("wla_wps_status"), "5");
  EXPECT_EQ(setting("endis_wl_wps"), "1") << "WPA2 keeps WPS usable";
  EXPECT_EQ(setting("endis_wla_wps"), "1");
}

TEST_F(WlanFormTest, SsidIsStoredInItsEscapedForm) {
  // %22 and %60 decode to a quote and a backtick. The expected value is their escaped form, as
  // encode_ssid_text stores it.
  post(wlan_with("wl_ssid", "My%22Net%60"));
  EXPECT_EQ(setting("wl_ssid"), "My\\\"Net\\\\\\`");
}

// The 2.4 GHz modes 3-5 are recomputed from the channel: automatic gives
// 6, above the threshold of hidden_channel_flag 5, up to it 3.
TEST_F(WlanFormTest, SimpleModeFollowsTheChannel) {
  struct Case {
    std::string_view mode, channel, flag, expected;
  };
  // A few traces: mode 3, channel 9, flag 2 gives 5 because 9 is above 7. Mode 4, channel 7, flag
  // 1 gives 5 because 7 is above 6. Mode 5, channel 6, flag 1 gives 3. Mode 5, channel 5, no flag
  // gives 5 because 5 is above 4. Mode 2 is kept as given.
  const Case cases[] = {
      {"3", "9", "2", "5"}, {"3", "7", "2", "3"}, {"3", "0", "2", "6"}, {"4", "7", "1", "5"},
      {"5", "6", "1", "3"}, {"5", "5", "", "5"},  {"3", "4", "", "3"},  {"2", "9", "2", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::string(c.mode) + " channel " + std::string(c.channel) + " flag " +
                 std::string(c.flag));
    set("hidden_channel_flag", c.flag);
    // Mode and channel are replaced in the same body, so each post checks one pair.
    post(wlan_with({{"wl_hidden_wlan_mode", c.mode}, {"wl_hidden_wlan_channel", c.channel}}));
    EXPECT_EQ(setting("wl_simple_mode"), c.expected);
  }
}

TEST_F(WlanFormTest, RefusedFormStoresNothingAndRestartsNothing) {
  struct Case {
    std::string_view what, field, value;
  };
  // Each case breaks one check. "12" fails security_type because only one digit is accepted, and
  // "short" is below the 8-character passphrase minimum.
  const Case cases[] = {
      {"empty SSID", "wl_ssid", ""},
      {"SSID of 33 bytes", "wla_ssid", "123456789012345678901234567890123"},
      {"SSID with a line end", "wl_ssid", "Home%0A"},
      {"short 5 GHz passphrase", "wla_hidden_wpa_psk", "short"},
      {"2.4 GHz security type not a digit", "wl_hidden_sec_type", "x"},
      {"5 GHz security type out of range", "wla_hidden_sec_type", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("wl_ssid", "Before");
    set("wla_wpas_psk", "kept-secret");
    EXPECT_EQ(post(wlan_with(c.field, c.value)), 400);
    EXPECT_FALSE(apply_state().raised(16));
    EXPECT_EQ(setting("wl_ssid"), "Before");
    EXPECT_EQ(setting("wla_wpas_psk"), "kept-secret");
    // An empty wl_country and endis_ssid_broadcast show that even the first stores of a passing
    // form did not happen.
    EXPECT_EQ(setting("wl_country"), "");
    EXPECT_EQ(setting("endis_ssid_broadcast"), "");
  }
}

TEST_F(WlanFormTest, BadWepKeyRefusesWithoutShowingTheKey) {
  set("wl_ssid", "Before");
  // Switching the 2.4 GHz type to WEP and appending the WEP fields, where KEY2 has 11 characters
  // and fails.
  std::string body = wlan_with("wl_hidden_sec_type", "2");
  body += "&authAlgm=auto&wepenc=5&wep_key_no=1&KEY1=abcde&KEY2=topsecret11&KEY3=&KEY4=";
  EXPECT_EQ(post(body), 400);
  EXPECT_FALSE(apply_state().raised(16));
  EXPECT_EQ(setting("wl_ssid"), "Before");
  EXPECT_EQ(setting("wl_key1"), "");
  EXPECT_EQ(setting("wl_sectype"), "");
  bool logged = false;
  for (const std::string& line : console_lines()) {
    EXPECT_EQ(line.find("topsecret11"), std::string::npos) << line;
    // The refusal must log the failing key by number only, and no line may hold its text.
    logged = logged || line == "WEP KEY2: (hidden) is invalid!";
  }
  EXPECT_TRUE(logged);
}

TEST_F(WlanFormTest, RegionWithoutWirelessSettingsStoresNothing) {
  // Both values count as regions without wireless settings: the answer is 200 but nothing is
  // stored or raised.
  for (std::string_view region : {"XX\n", "ww\n"}) {
    write("/tmp/firmware_region", region);
    EXPECT_EQ(post(kWlanBody), 200);
    EXPECT_FALSE(apply_state().raised(16)) << region;
    EXPECT_EQ(setting("wl_ssid"), "");
    EXPECT_EQ(setting("endis_ssid_broadcast"), "");
  }
  // An empty region file counts as a known region.
  write("/tmp/firmware_region", "");
  post(kWlanBody);
  EXPECT_EQ(setting("wl_ssid"), "Home") << "an empty region file has wireless settings";
}

TEST_F(WlanFormTest, SmartConnectMirrorsTheAdvancedSettings) {
  set("wl_rts", "2000");
  set("wireless_time_schedule1", "2-10-Daily");
  seed("wireless_time_schedule_a", {"1-2-0", "3-4-1"});
  // Smart connect 1 mirrors the 2.4 GHz settings: wl_rts is copied to wla_rts, and the 2.4 GHz
  // schedule replaces the two seeded 5 GHz rows.
  post(std::string(kWlanBody) + "&hid_enable_smart_connect=1");
  EXPECT_EQ(setting("enable_smart_connect"), "1");
  EXPECT_EQ(setting("wla_rts"), "2000");
  EXPECT_EQ(rows("wireless_time_schedule_a"), (std::vector<std::string>{"2-10-Daily"}));

  // A value of 7 is ignored, so the 1 stored by the previous post stays.
  post(std::string(kWlanBody) + "&hid_enable_smart_connect=7");
  EXPECT_EQ(setting("enable_smart_connect"), "1") << "only 0 and 1 are stored";
}

TEST_F(WlanFormTest, GuestNetworksFollowTheirRadios) {
  // The 2.4 GHz radio is on and the 5 GHz radio is off, so only the 2.4 GHz guest network can be
  // stored as enabled.
  write("/tmp/WLAN_2G_status", "ON\n");
  write("/tmp/WLAN_5G_status", "OFF\n");
  EXPECT_EQ(post("submit_flag=guest&hidden_enable_guestNet=1&hidden_enable_ssidbro=1"
                 "&hidden_allow_see_and_access=0&s_gssid=Guest%22s&hidden_sec_type=4&sec_wpaphrase_len=9"
                 "&wpa2_press_flag=1&hidden_wpa_psk=guestpass&hidden_guest_network_mode_flag=2"
                 "&wl_hidden_wlan_mode=3&hidden_enable_guestNet_an=1&hidden_enable_ssidbro_an=0"
                 "&hidden_allow_see_and_access_an=1&s_gssid_an=Guest5&hidden_sec_type_an=1"
                 "&hidden_enable_video_an=1&hidden_guest_network_mode_flag_an=4&wl_hidden_wlan_mode_an=8"),
            200);
  EXPECT_TRUE(apply_state().raised(16));
  EXPECT_EQ(setting("wlg1_endis_guestNet"), "1");
  EXPECT_EQ(setting("wlg1_endis_guestSSIDbro"), "1");
  EXPECT_EQ(setting("wlg1_endis_allow_see_and_access"), "0");
  EXPECT_EQ(setting("wlg1_check_allow_guest"), "0");
  EXPECT_EQ(setting("wlg1_ssid"), "Guest\\\"s");
  EXPECT_EQ(setting("wlg1_sectype"), "4");
  EXPECT_EQ(setting("wlg1_wpa2_psk"), "guestpass");
  EXPECT_EQ(setting("guest_network_mode"), "2");
  EXPECT_EQ(setting("wl_simple_mode"), "3");
  EXPECT_EQ(setting("wla1_endis_guestNet"), "0") << "the 5 GHz radio is off";
  EXPECT_EQ(setting("wla1_endis_allow_see_and_access"), "1");
  EXPECT_EQ(setting("wla1_ssid"), "Guest5");
  EXPECT_EQ(setting("wla1_sectype"), "1");
  EXPECT_EQ(setting("wla1_enable_video_value"), "1");
  EXPECT_EQ(setting("wla_guest_network_mode"), "4");
  EXPECT_EQ(setting("wla_simple_mode"), "8");
}

TEST_F(WlanFormTest, GuestWithABadPassphraseStoresNothing) {
  set("wlg1_ssid", "Before");
  // A 3-character passphrase refuses the whole form. The guest mode mapping, stored between the
  // two networks, is not stored either.
  EXPECT_EQ(post("submit_flag=guest&hidden_enable_guestNet=1&hidden_enable_ssidbro=1"
                 "&hidden_allow_see_and_access=0&s_gssid=After&hidden_sec_type=4&sec_wpaphrase_len=3"
                 "&wpa2_press_flag=1&hidden_wpa_psk=abc&hidden_guest_network_mode_flag=2"),
            400);
  EXPECT_FALSE(apply_state().raised(16));
  EXPECT_EQ(setting("wlg1_ssid"), "Before");
  EXPECT_EQ(setting("guest_network_mode"), "");
}

TEST_F(WlanFormTest, BridgeUplinkOfEitherBand) {
  // hid_bridge_sec_type 24 selects the 2.4 GHz uplink: its SSID is stored escaped, its passphrase
  // goes under wl_bridge_, and the 5 GHz tx control field is stored.
  post("submit_flag=bridge_wlan&hid_bridge_sec_type=24&wl_ssid=Up%22link&wl_hidden_sec_type=4"
       "&wl_sec_wpaphrase_len=8&wpa2_press_flag=1&wl_hidden_wpa_psk=password&wla_tx_ctrl=70");
  EXPECT_EQ(setting("bridge_wl_ssid"), "Up\\\"link");
  EXPECT_EQ(setting("bridge_band_choose"), "2.4g");
  EXPECT_EQ(setting("wl_bridge_wpa2_psk"), "password");
  EXPECT_EQ(setting("wl_type"), "wlan_bgn");
  EXPECT_EQ(setting("wla_txctrl"), "70");

  // Any other number selects 5 GHz, with the 5 GHz names and the 2.4 GHz tx control.
  post("submit_flag=bridge_wlan&hid_bridge_sec_type=5&wla_ssid=Up5&wla_hidden_sec_type=1&wl_tx_ctrl=60");
  EXPECT_EQ(setting("bridge_wla_ssid"), "Up5");
  EXPECT_EQ(setting("bridge_band_choose"), "5g");
  EXPECT_EQ(setting("wla_bridge_sectype"), "1");
  EXPECT_EQ(setting("wl_type"), "wlan_an");
  EXPECT_EQ(setting("wl_txctrl"), "60");

  // An empty SSID refuses the form, and the SSID stored by the previous post remains.
  EXPECT_EQ(post("submit_flag=bridge_wlan&hid_bridge_sec_type=5&wla_ssid=&wla_hidden_sec_type=1"), 400);
  EXPECT_EQ(setting("bridge_wla_ssid"), "Up5");
}

}  // namespace
}  // namespace orvik::apply
