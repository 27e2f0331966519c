/*
 * Tests the wireless security routines through the ListTest fixture. Each case parses a
 * URL-encoded body into form fields, runs apply_wireless_security for one network name, and then
 * reads back the stored settings, the noted earlier values and the console lines. The cases cover
 * where each network's keys go, the double store of WEP keys, when a passphrase is kept, refused
 * fields that store nothing, WEP key text kept out of the log, the enterprise store and its
 * firewall flag, and the digit range security_type accepts. restore_settings shows that every
 * store is noted so it can be put back.
 */
#include "apply/wireless/wireless_security.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "apply/field_map.h"
#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

// Reuses ListTest's settings store, console capture and apply state, so each test reads results
// with setting, console_lines and apply_state.
class WirelessSecurityTest : public testing::ListTest {
 protected:
  // Runs the security routine for one network on a URL-encoded body.
  static bool secure(char type, std::string_view body, std::string_view network) {
    fresh_request();
    FormFields form{std::string(body)};
    return apply_wireless_security(type, form.fields(), network);
  }
};

// Each network stores under its prefix, reading the fields of its family;
// WEP of the 5 GHz extender uplink and enterprise of every network but the
// three 5 GHz access points go under "wl_" with the 2.4 GHz field names.
TEST_F(WirelessSecurityTest, EachNetworkStoresUnderItsPrefixWithItsFields) {
  // WEP with 5-character keys (wepenc=5) and key 1 active. The empty KEY2 to KEY4 must still be
  // sent, because the check needs all seven WEP fields to be present.
  constexpr std::string_view kWep24 = "authAlgm=auto&wepenc=5&wep_key_no=1&KEY1=abcde&KEY2=&KEY3=&KEY4=";
  // The same WEP body with the _an suffix that the 5 GHz networks read.
  constexpr std::string_view kWep5 =
      "authAlgm_an=auto&wepenc_an=5&wep_key_no_an=1&KEY1_an=abcde&KEY2_an=&KEY3_an=&KEY4_an=";
  // RADIUS fields under the 2.4 GHz names, which every network outside the three 5 GHz access
  // points reads.
  constexpr std::string_view kRadius24 =
      "wpae_mode=WPA2&radiusServerIP=10.0.0.2&textWpaeRadiusPort=1812&hidden_WpaeRadiusSecret=s3";
  // RADIUS fields under the 5 GHz names, with the _an and _a suffixes mixed as the 5 GHz networks
  // read them.
  constexpr std::string_view kRadius5 =
      "wpae_mode_an=WPA2&radiusServerIP_a=10.0.0.2&textWpaeRadiusPort_an=1812&hidden_WpaeRadiusSecret_a=s3";
  // One expectation: after securing `network` with `type` and `body`, setting `key` must read
  // `value`.
  struct Case {
    std::string_view network;
    char type;
    std::string_view body;
    std::string_view key;
    std::string_view value;
  };
  // The ten type '1' rows show each network's prefix. The rows after them show the other families.
  // The wlan_g2 WEP row is stored under its wep_64 name because wepenc is 5. Enterprise on
  // wlan_g1, bridge_wlan_an and extender_an lands under wl_. The last two rows check two keys of
  // the same extender_an store: the passphrase and its length.
  const Case cases[] = {
      {"wlan_bgn", '1', "", "wl_sectype", "1"},
      {"wlan_an", '1', "", "wla_sectype", "1"},
      {"wlan_g1", '1', "", "wlg1_sectype", "1"},
      {"wlan_a1", '1', "", "wla1_sectype", "1"},
      {"wlan_g2", '1', "", "wlg2_sectype", "1"},
      {"wlan_a2", '1', "", "wla2_sectype", "1"},
      {"bridge_wlan_bgn", '1', "", "wl_bridge_sectype", "1"},
      {"bridge_wlan_an", '1', "", "wla_bridge_sectype", "1"},
      {"extender_bgn", '1', "", "wlg_ext_sectype", "1"},
      {"extender_an", '1', "", "wla_ext_sectype", "1"},
      {"wlan_bgn", '2', kWep24, "wl_key1", "abcde"},
      {"wlan_an", '2', kWep5, "wla_key1", "abcde"},
      {"wlan_g2", '2', kWep24, "wlg2_wep_64_key1", "abcde"},
      {"bridge_wlan_an", '2', kWep5, "wla_bridge_key1", "abcde"},
      {"extender_bgn", '2', kWep24, "wlg_ext_key1", "abcde"},
      {"extender_an", '2', kWep24, "wl_key1", "abcde"},
      {"wlan_bgn", '6', kRadius24, "wl_radiusSerIp", "10.0.0.2"},
      {"wlan_an", '6', kRadius5, "wla_radiusSerIp", "10.0.0.2"},
      {"wlan_a1", '6', kRadius5, "wla1_radiusPort", "1812"},
      {"wlan_a2", '6', kRadius5, "wla2_radiusSecret", "s3"},
      {"wlan_g1", '6', kRadius24, "wl_wpae_mode", "WPA2"},
      {"bridge_wlan_an", '6', kRadius24, "wl_radiusSerIp", "10.0.0.2"},
      {"extender_an", '6', kRadius24, "wl_sectype", "6"},
      {"wlan_bgn", '4', "wl_sec_wpaphrase_len=8&wpa2_press_flag=1&wl_hidden_wpa_psk=password", "wl_wpa2_psk",
       "password"},
      {"wlan_an", '3', "wla_sec_wpaphrase_len=8&wla_wpa1_press_flag=1&wla_hidden_wpa_psk=password",
       "wla_wpa1_psk", "password"},
      {"wlan_g1", '5', "sec_wpaphrase_len=8&wpas_press_flag=1&hidden_wpa_psk=password", "wlg1_wpas_psk",
       "password"},
      {"wlan_a2", '4', "sec_wpaphrase_len_an=8&wla_wpa2_press_flag=1&hidden_wpa_psk_an=password",
       "wla2_wpa2_psk", "password"},
      {"bridge_wlan_bgn", '4', "wl_sec_wpaphrase_len=8&wpa2_press_flag=1&wl_hidden_wpa_psk=password",
       "wl_bridge_wpa2_psk", "password"},
      {"bridge_wlan_an", '4', "wla_sec_wpaphrase_len=8&wla_wpa2_press_flag=1&wla_hidden_wpa_psk=password",
       "wla_bridge_wpa2_psk", "password"},
      {"extender_an", '4', "wla_sec_wpaphrase_len=8&wla_wpa2_press_flag=1&wla_hidden_wpa_psk=password",
       "wla_ext_wpa2_psk", "password"},
      {"extender_an", '4', "wla_sec_wpaphrase_len=8&wla_wpa2_press_flag=1&wla_hidden_wpa_psk=password",
       "wla_ext_sec_wpaphrase_len", "8"},
  };
  // After each store, restore_settings must empty the key again. That only happens when the store
  // noted the earlier, empty value.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.network) + " type " + c.type);
    EXPECT_TRUE(secure(c.type, c.body, c.network));
    EXPECT_EQ(setting(c.key), c.value);
    restore_settings();
    EXPECT_EQ(setting(c.key), "") << "the store was noted for putting back";
  }
}

// With wepenc=13 and key 2 active, each sent key lands under both wl_keyN and wl_wep_128_keyN, and
// the wep_64 names stay empty.
TEST_F(WirelessSecurityTest, WepKeysAreStoredTwiceUnderTheirLength) {
  ASSERT_TRUE(secure('2',
                     "authAlgm=shared&wepenc=13&wep_key_no=2&KEY1=0123456789abcdef0123456789"
                     "&KEY2=13charsecret!&KEY3=&KEY4=",
                     "wlan_bgn"));
  EXPECT_EQ(setting("wl_sectype"), "2");
  EXPECT_EQ(setting("wl_auth"), "shared");
  EXPECT_EQ(setting("wl_key_length"), "13");
  EXPECT_EQ(setting("wl_key"), "2");
  EXPECT_EQ(setting("wl_key1"), "0123456789abcdef0123456789");
  EXPECT_EQ(setting("wl_wep_128_key1"), "0123456789abcdef0123456789");
  EXPECT_EQ(setting("wl_key2"), "13charsecret!");
  EXPECT_EQ(setting("wl_wep_128_key2"), "13charsecret!");
  EXPECT_EQ(setting("wl_wep_64_key1"), "");
}

// With the press flag at 0, the type and length are stored but the old passphrase stays in place.
TEST_F(WirelessSecurityTest, PassphraseIsKeptUnlessThePageChangedIt) {
  set("wl_wpa2_psk", "old-secret");
  set("wl_sectype", "3");
  ASSERT_TRUE(secure('4', "wl_sec_wpaphrase_len=12&wpa2_press_flag=0&wl_hidden_wpa_psk=whatever12",
                     "wlan_bgn"));
  EXPECT_EQ(setting("wl_sectype"), "4");
  EXPECT_EQ(setting("wl_sec_wpaphrase_len"), "12");
  EXPECT_EQ(setting("wl_wpa2_psk"), "old-secret");

  // With the flag at 1 the passphrase is stored escaped. %22, %60 and %5C decode to a quote, a
  // backtick and a backslash, and each is stored with a backslash before it.
  ASSERT_TRUE(secure('4', "wl_sec_wpaphrase_len=10&wpa2_press_flag=1&wl_hidden_wpa_psk=a%22b%60c%5Cdefg",
                     "wlan_bgn"));
  EXPECT_EQ(setting("wl_wpa2_psk"), "a\\\"b\\`c\\\\defg") << "stored in its escaped form";

  // Without the length field, and for the digits outside the family, nothing.
  set("wl_sectype", "4");
  // Both calls return true but store nothing. The first has no length field; the second uses '9',
  // which security_type accepts but no family stores. So wl_sectype keeps the 4 set above.
  EXPECT_TRUE(secure('5', "wpas_press_flag=1&wl_hidden_wpa_psk=password", "wlan_bgn"));
  EXPECT_TRUE(secure('9', "wl_sec_wpaphrase_len=8", "wlan_bgn"));
  EXPECT_EQ(setting("wl_sectype"), "4");
}

// Every case fails exactly one check. An empty earlier_values list proves that nothing was stored
// at all, not merely stored and put back.
TEST_F(WirelessSecurityTest, FieldsThatFailTheirChecksStoreNothing) {
  struct Case {
    std::string_view what;
    char type;
    std::string_view body;
  };
  // The failures are: 7 characters, below the 8 minimum; 64 characters that are not hexadecimal; a
  // tab (%09) that is not printable; an 11-character WEP key; KEY4 missing; an empty secret; and a
  // line end (%0A) in the server.
  const Case cases[] = {
      {"short passphrase", '4', "wl_sec_wpaphrase_len=7&wpa2_press_flag=1&wl_hidden_wpa_psk=1234567"},
      {"passphrase of 64 non-hex", '4',
       "wl_sec_wpaphrase_len=64&wpa2_press_flag=1&wl_hidden_wpa_psk="
       "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
      {"passphrase with a tab", '5', "wl_sec_wpaphrase_len=9&wpas_press_flag=1&wl_hidden_wpa_psk=pass%09word"},
      {"WEP key of 11 characters", '2',
       "authAlgm=auto&wepenc=5&wep_key_no=1&KEY1=abcde&KEY2=secretkey11&KEY3=&KEY4="},
      {"WEP field missing", '2', "authAlgm=auto&wepenc=5&wep_key_no=1&KEY1=abcde&KEY2=&KEY3="},
      {"RADIUS secret empty", '6',
       "wpae_mode=WPA2&radiusServerIP=10.0.0.2&textWpaeRadiusPort=1812&hidden_WpaeRadiusSecret="},
      {"RADIUS server with a line end", '6',
       "wpae_mode=WPA2&radiusServerIP=10.0.0.2%0A&textWpaeRadiusPort=1812&hidden_WpaeRadiusSecret=s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(secure(c.type, c.body, "wlan_bgn"));
    EXPECT_TRUE(apply_state().earlier_values.empty()) << "nothing stored";
    EXPECT_EQ(setting("wl_sectype"), "");
  }
}

// KEY3 fails, so the log names only the key number followed by kHiddenKeyText. No console line may
// contain the key itself.
TEST_F(WirelessSecurityTest, BadWepKeyIsLoggedWithoutItsText) {
  EXPECT_FALSE(secure('2', "authAlgm=auto&wepenc=5&wep_key_no=1&KEY1=abcde&KEY2=&KEY3=secretkey11&KEY4=",
                      "wlan_bgn"));
  const auto lines = console_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "WEP KEY3: (hidden) is invalid!");
  for (const std::string& line : lines) EXPECT_EQ(line.find("secretkey11"), std::string::npos) << line;
}

// The secret's quote is stored with a backslash, forfirewall becomes RADIUS and flag 2 is raised.
// No console line may carry any part of the secret.
TEST_F(WirelessSecurityTest, EnterpriseStoresTheSecretEscapedAndRestartsTheFirewall) {
  ASSERT_TRUE(secure('6',
                     "wpae_mode=WPA2&radiusServerIP=10.0.0.2&textWpaeRadiusPort=1812"
                     "&hidden_WpaeRadiusSecret=se%22cret",
                     "wlan_bgn"));
  EXPECT_EQ(setting("wl_sectype"), "6");
  EXPECT_EQ(setting("wl_radiusSecret"), "se\\\"cret");
  EXPECT_EQ(setting("forfirewall"), "RADIUS");
  EXPECT_TRUE(apply_state().raised(2));
  for (const std::string& line : console_lines()) EXPECT_EQ(line.find("cret"), std::string::npos) << line;

  // Without all four fields nothing is stored and nothing restarts.
  set("wl_sectype", "4");
  // With only two of the four RADIUS fields, nothing would be stored, so nothing is judged. The
  // call returns true, and wl_sectype stays 4 with flag 2 not raised.
  EXPECT_TRUE(secure('6', "wpae_mode=WPA2&radiusServerIP=10.0.0.2", "wlan_bgn"));
  EXPECT_EQ(setting("wl_sectype"), "4");
  EXPECT_FALSE(apply_state().raised(2));
}

// Only one digit is accepted. An absent field, an empty one, two digits, a sign, trailing letters
// and a word all give nullopt.
TEST_F(WirelessSecurityTest, SecurityTypeIsADigitZeroToNine) {
  EXPECT_EQ(security_type("4"), '4');
  EXPECT_EQ(security_type("0"), '0');
  EXPECT_EQ(security_type("9"), '9');
  for (std::optional<std::string_view> bad :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
        std::optional<std::string_view>{"10"}, std::optional<std::string_view>{"-1"},
        std::optional<std::string_view>{"4a"}, std::optional<std::string_view>{"WPA2"}})
    EXPECT_EQ(security_type(bad), std::nullopt) << bad.value_or("(absent)");
}

}  // namespace
}  // namespace orvik::apply
