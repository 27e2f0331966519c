/*
 * Tests the home page tiles through the template fixture, with lookup texts supplied by
 * use_strings so the expected HTML can be spelled out. Helpers write the settings and files the
 * tiles read for the WAN and for the two radios.
 */
#include "template/home_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

class HomeFunctionTest : public testing::TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    use_strings(
        "status_mark=\"Status:\";\ngood_mark=\"GOOD\";\nerror_mark=\"Error:\";\nnot_connected=\"Not connected\";\n"
        "warning_head=\"Warning:\";\nOFF_b_mark=\"Wireless is off\";\nno_security=\"No security\";\n"
        "guest_table_ssid=\"SSID:\";\nkey_passphrase=\"Key:\";\nwlan_mark_guest=\"Guest\";\n"
        "not_enable=\"Not enabled\";\nstowline=\"USB\";\nready_mark=\"Ready\";\nno_usb_drive=\"No USB drive\";\n"
        "not_supported=\"Not supported\";\ninternet=\"Internet\";\nwireless=\"Wireless\";\n");
  }
  // The WAN up over DHCP with an address.
  void wan_up() {
    set("wan_proto", "dhcp");
    write("/tmp/port_status", "1\n");
    write("/sim/interfaces", "br0 ipv4=192.168.1.1 netmask=255.255.255.0\nbrwan ipv4=203.0.113.9 netmask=255.255.255.0\n");
  }
  void radios(const char* g, const char* a) {
    write("/tmp/WLAN_2G_status", g);
    write("/tmp/WLAN_5G_status", a);
  }
};

TEST_F(HomeFunctionTest, InternetIconWaitsTenLoadsForThePingThenJudgesIt) {
  wan_up();
  // With no ping result yet, loads 1 to 10 each show the error tile while the counter climbs to
  // 10.
  for (int load = 1; load <= 10; ++load) {
    EXPECT_NE(call(basic_internet).find("basic_icon_error"), std::string::npos) << load;
    EXPECT_EQ(setting("hijack_refresh_counter"), std::to_string(load)) << load;
  }
  call(basic_internet);
  EXPECT_EQ(setting("hijack_refresh_counter"), "0") << "the eleventh load starts counting anew";

  // With a result holding ttl, the connected WAN is shown as good.
  write("/tmp/ping_result", "64 bytes from 203.0.113.80: seq=0 ttl=52 time=9.1 ms\n");
  EXPECT_EQ(call(basic_internet),
            "<div class=\"tile basic_icon\" id=\"internet\" onclick=\"click_action('internet');\">"
            "<span class=\"tile-name\">Internet</span>"
            "<span class=\"icon_status\" id=\"internet_stat\">Status: <b>GOOD</b></span></div>");
  // The error file overrides the ttl line already in the result.
  write("/tmp/ping_result_error", "ping: sendto: Network is unreachable\n");
  EXPECT_NE(call(basic_internet).find("click_action('no_internet')"), std::string::npos);

  // An access point shows no Internet of its own: always good.
  write("/tmp/port_status", "0\n");
  set("ap_mode", "1");
  EXPECT_NE(call(basic_internet).find("class=\"tile basic_icon\""), std::string::npos);
}

TEST_F(HomeFunctionTest, WirelessIconWarnsOrShowsTheNetworkOfTheRadioThatIsOn) {
  set("wl_ssid", "Home<net>");
  set("wl_sectype", "4");
  set("wl_wpa2_psk", "secret \\\"pass\\\" 1234");
  set("wla_ssid", "Home-5G");
  set("wla_sectype", "1");
  struct Row {
    const char* g;
    const char* a;
    const char* expected;
  };
  // Both off warns of the off radio; both on warns because the wla_ network has security type 1;
  // only the wl_ radio on shows its SSID escaped and its 18-character key cut to ten, with the
  // whole key in the title.
  const Row rows[] = {
      {"OFF", "OFF", "<b>Warning:</b> Wireless is off"},
      {"ON", "ON", "<b>Warning:</b> No security"},
      {"ON", "OFF", "SSID: <b>Home&lt;net&gt;</b><br>Key: <span class=\"passwd\"><b title=\"secret &#34;pass&#34; "
                    "1234\">secret &#34;pa...</b></span>"},
  };
  for (const Row& row : rows) {
    radios(row.g, row.a);
    EXPECT_NE(call(basic_wireless).find(row.expected), std::string::npos) << call(basic_wireless);
  }
}

TEST_F(HomeFunctionTest, PassphraseOfEachSecurityType) {
  set("wlg1_key", "2");
  set("wlg1_key2", "ABCDEF1234");
  set("wlg1_wpa1_psk", "one");
  set("wlg1_wpa2_psk", "two");
  set("wlg1_wpas_psk", "both");
  set("wlg1_radiusSecret", "radius");
  const std::pair<const char*, const char*> types[] = {
      {"1", "None"}, {"2", "ABCDEF1234"}, {"3", "one"}, {"4", "two"}, {"5", "both"}, {"6", "radius"}, {"7", "None"}};
  for (auto [type, shown] : types) {
    set("wlg1_sectype", type);
    EXPECT_EQ(network_passphrase("wlg1_"), shown) << type;
  }
  set("wlg1_sectype", "2");
  set("wlg1_key", "5");
  // Key number 5 is outside 1 to 4, so WEP shows None.
  EXPECT_EQ(network_passphrase("wlg1_"), "None");
}

TEST_F(HomeFunctionTest, ShortenedTextsKeepWholeCharacters) {
  EXPECT_EQ(shortened_html("0123456789"), "0123456789");
  EXPECT_EQ(shortened_html("0123456789A"), "<b title=\"0123456789A\">0123456789...</b>");
  // Ten two-byte characters are twenty bytes but only ten characters, so nothing is cut.
  EXPECT_EQ(shortened_html("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"),
            "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
  const std::string cut = shortened_html("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x");
  // One more character forces the cut after the tenth two-byte character, never inside one.
  EXPECT_NE(cut.find(">\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9...</b>"),
            std::string::npos)
      << cut;
}

TEST_F(HomeFunctionTest, GuestStorageAndDevices) {
  radios("ON", "ON");
  set("wlg1_endis_guestNet", "0");
  set("wla1_endis_guestNet", "0");
  EXPECT_NE(call(basic_guest).find("Status: <b>Not enabled</b>"), std::string::npos);
  set("wla1_endis_guestNet", "1");
  set("wla1_ssid", "Visitors");
  set("wla1_sectype", "1");
  // Only the wla1_ guest network is on, and its type 1 security shows None as the key.
  EXPECT_NE(call(basic_guest).find("SSID: <b>Visitors</b><br>Key: <span class=\"passwd\">None</span>"),
            std::string::npos);

  EXPECT_NE(call(basic_stowline).find("No USB drive"), std::string::npos);
  write("/tmp/usbdisknum", "2\n");
  EXPECT_NE(call(basic_stowline).find("Status: <b>Ready</b>"), std::string::npos);
  // A count of 0 means no drive.
  write("/tmp/usbdisknum", "0\n");
  EXPECT_NE(call(basic_stowline).find("No USB drive"), std::string::npos);

  EXPECT_EQ(call(basic_device_num), "0");
  write("/tmp/netscan/attach_device", "192.168.1.2 a @#$&*!\n192.168.1.3 b @#$&*!\nbroken\n");
  // The line without the marker is not counted.
  EXPECT_EQ(call(basic_device_num), "2");
  EXPECT_EQ(call(basic_parental_state), "Not supported");
}

}  // namespace
}  // namespace orvik::template_
