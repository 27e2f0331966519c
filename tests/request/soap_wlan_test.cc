// The app's WLANConfiguration service through the real binary: both radios'
// simple setters, main and guest networks, wireless-off periods, advanced
// settings, WPS and the readers.
#include <gtest/gtest.h>

#include <string>

#include "soap_test_support.h"

namespace orvik::test {
namespace {

// Drives the app's WLANConfiguration SOAP actions through the test box and checks the results. It
// checks the settings, marker files and answer bodies those actions leave behind. WlanBox seeds
// both radios' SSIDs, security types, country and 5 GHz mode, then wraps the box's app call so a
// test can send one action with inputs and read back the response code, one element's text, or
// whether the restart marker exists. Setters succeed only after begin(), and within a test each
// call sees what earlier calls stored. Refused calls are checked both for their 402 code and for
// leaving every earlier value unchanged.
constexpr const char* kService = "WLANConfiguration";

// An empty part is found in any text, since find of an empty view returns 0.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Adds WLAN seeds and helpers to AppBox; every request it makes names the one service in kService.
class WlanBox : public AppBox {
 public:
  // The country value 10 seeded here is the stored region that the 2.4 GHz channel checks and the
  // channel lists in the tests below depend on.
  WlanBox() {
    set("wl_country", "10");
    set("wl_ssid", "Home");
    set("wla_ssid", "Home-5G");
    set("wl_sectype", "4");
    set("wla_sectype", "4");
    set("wla_simple_mode", "3");
  }
  // Every other helper goes through this one, so each request names kService; the inputs are moved
  // into app.
  Response wlan(const std::string& action, Inputs inputs = {}) { return app(action, std::move(inputs), kService); }
  // Keeps only the response code, for tests that check what a call stored rather than its body.
  std::string wlan_code(const std::string& action, Inputs inputs = {}) {
    return response_code(wlan(action, std::move(inputs)));
  }
  // The element's value in the answer, or "(none)".
  std::string element(const std::string& action, const std::string& name, Inputs inputs = {}) {
    const std::string body = wlan(action, std::move(inputs)).body;
    // Only the first opening tag is found, so a repeated element reports its first occurrence.
    const auto start = body.find("<" + name + ">");
    if (start == std::string::npos) return "(none)";
    // Skips the two angle brackets around the name: for NewChannel, which has 10 characters, the
    // value starts 12 characters past start.
    const auto from = start + name.size() + 2;
    // The length runs to the first closing tag in the body, so the result is the text between the
    // two tags.
    return body.substr(from, body.find("</" + name + ">") - from);
  }
  // A changed setting leaves this marker file, and ConfigurationFinished removes it, as the first
  // test checks.
  bool restart_marked() const { return exists("/tmp/soap_action_16"); }
  // Lets a test judge one call's effect on the marker without an earlier call's marker still
  // present.
  void clear_restart() { remove("/tmp/soap_action_16"); }
};

// Without begin(), every setter answers 501 and stores nothing. After begin(), one SSID change
// marks the restart, and ConfigurationFinished runs the wlan commands and clears the marker.
TEST(SoapWlan, SettersNeedTheTransactionAndItsEndRestartsTheRadios) {
  WlanBox box;
  // The same two inputs go to every action, even ones that read other elements, so the 501 comes
  // before any input check: after begin(), missing inputs answer 402.
  for (const char* action : {"SetEnable", "SetSSID", "Set5GChannel", "SetWLANNoSecurity", "Set5GGuestAccessNetwork",
                             "SetTurnWirelessOffPeriod", "Delete5GTurnWirelessOffPeriodAll", "SetWPSMode"})
    EXPECT_EQ(box.wlan_code(action, {{"NewEnable", "1"}, {"NewSSID", "Other"}}), "501") << action;
  // The refused SSID change left the seeded value in place.
  EXPECT_EQ(box.setting("wl_ssid"), "Home");
  EXPECT_FALSE(box.restart_marked());

  box.begin();
  EXPECT_EQ(box.wlan_code("SetSSID", {{"NewSSID", "Other"}}), "000");
  EXPECT_TRUE(box.restart_marked());
  box.forget_commands();
  EXPECT_EQ(box.app_code("ConfigurationFinished", {{"NewStatus", "ChangesApplied"}}), "000");
  // The three commands must appear joined by semicolons in this order.
  EXPECT_TRUE(box.journal_has("wlan updateconf >/dev/console;wlan down >/dev/console;wlan up >/dev/console"));
  EXPECT_FALSE(box.restart_marked());
}

// Covers the one-value setters: stored switch values, SSID unescaping, control character and
// length checks, and earlier values that survive refused calls.
TEST(SoapWlan, SimpleSetters) {
  WlanBox box;
  box.begin();
  // Set5GEnable accepts "1; reboot" while SetEnable below refuses "x".
  EXPECT_EQ(box.wlan_code("Set5GEnable", {{"NewEnable", "1; reboot"}}), "000");
  EXPECT_EQ(box.setting("endis_wla_radio"), "1") << "only the switch's first character is stored";
  // A 5 GHz switch change sets wps_status of both radios to 5, unlike the network setters later,
  // which mark only their own radio.
  EXPECT_EQ(box.setting("wps_status"), "5");
  EXPECT_EQ(box.setting("wla_wps_status"), "5");
  EXPECT_EQ(box.wlan_code("SetEnable", {{"NewEnable", "x"}}), "402");
  EXPECT_EQ(box.wlan_code("SetEnable", {{"NewEnable", "0"}}), "000");
  EXPECT_EQ(box.setting("endis_wl_radio"), "0");

  // The SSID arrives escaped as the pages escape it and is stored in the
  // store's SSID form.
  EXPECT_EQ(box.wlan_code("SetSSID", {{"NewSSID", "Tom&#38;Jo &#34;x&#34;"}}), "000");
  // &#38; becomes '&' and each &#34; becomes a backslash-escaped quote, so the sent text
  // Tom&#38;Jo &#34;x&#34; is stored as Tom&Jo \"x\".
  EXPECT_EQ(box.setting("wl_ssid"), "Tom&Jo \\\"x\\\"");
  EXPECT_EQ(box.wlan_code("Set5GSSID", {{"New5GSSID", "Fast"}}), "000");
  EXPECT_EQ(box.setting("wla_ssid"), "Fast");
  // Each entry must answer 402: a newline or tab in an SSID, 33 characters, empty or missing SSID,
  // NewSSID sent where New5GSSID is read, switch values "1x", "2" and "on", the 5 GHz channels
  // 1000, "36;" and empty, and missing or non-numeric inputs.
  struct Refused {
    const char* action;
    Inputs inputs;
  } refused[] = {
      {"SetSSID", {{"NewSSID", "line\nend"}}},
      {"SetSSID", {{"NewSSID", std::string(33, 'a')}}},
      {"SetSSID", {{"NewSSID", ""}}},
      {"SetSSID", {}},
      {"Set5GSSID", {{"New5GSSID", "tab\there"}}},
      {"Set5GSSID", {{"NewSSID", "wrong element"}}},
      {"SetSSIDBroadcast", {{"NewSSIDBroadcast", "1x"}}},
      {"SetChannel", {}},
      {"Set5GChannel", {{"New5GChannel", "1000"}}},
      {"Set5GChannel", {{"New5GChannel", "36;"}}},
      {"Set5GChannel", {{"New5GChannel", ""}}},
      {"SetWMMEnable", {{"NewEnable", "2"}}},
      {"SetTurnWirelessOffBySchedule", {{"NewEnable", "on"}}},
      {"SetConfigPassword", {}},
      {"SetWPSMode", {{"NewWPSEnable", "yes"}}},
  };
  // The action name is streamed so a failing entry can be told apart.
  for (const Refused& r : refused) EXPECT_EQ(box.wlan_code(r.action, r.inputs), "402") << r.action;
  // Both SSIDs still hold what the accepted calls above stored.
  EXPECT_EQ(box.setting("wl_ssid"), "Tom&Jo \\\"x\\\"");
  EXPECT_EQ(box.setting("wla_ssid"), "Fast");

  EXPECT_EQ(box.wlan_code("SetSSIDBroadcast", {{"NewSSIDBroadcast", "0"}}), "000");
  EXPECT_EQ(box.setting("endis_ssid_broadcast"), "0");
  // Any NewPassword is accepted, though a call without one was refused above; no setting is
  // checked for it.
  EXPECT_EQ(box.wlan_code("SetConfigPassword", {{"NewPassword", "anything"}}), "000");
  EXPECT_EQ(box.wlan_code("SetWPSMode", {{"NewWPSEnable", "1"}}), "000");
}

// On 2.4 GHz the channel is read as a number and kept only inside the stored region's range,
// otherwise stored as 0. On 5 GHz the text is stored as sent, leading zero included, and only auto
// becomes 0.
TEST(SoapWlan, ChannelsAreNormalisedOnTwoPointFourAndTakenAsSentOnFive) {
  WlanBox box;
  box.begin();
  struct Case {
    const char* action;
    const char* element;
    const char* sent;
    const char* channel_key;
    const char* stored;
  } cases[] = {
      {"SetChannel", "NewChannel", "06", "wl_channel", "6"},
      {"SetChannel", "NewChannel", "14", "wl_channel", "0"},  // region 10 ends at 11
      {"SetChannel", "NewChannel", "auto", "wl_channel", "0"},
      {"Set5GChannel", "New5GChannel", "14", "wla_channel", "14"},
      {"Set5GChannel", "New5GChannel", "Auto", "wla_channel", "0"},
      {"Set5GChannel", "New5GChannel", "036", "wla_channel", "036"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.wlan_code(c.action, {{c.element, c.sent}}), "000") << c.sent;
    EXPECT_EQ(box.setting(c.channel_key), c.stored) << c.action << " " << c.sent;
    // Inserts "hidden_" after the first underscore, so wl_channel becomes wl_hidden_channel and
    // wla_channel becomes wla_hidden_channel; both keys must hold the same value.
    EXPECT_EQ(box.setting(std::string(c.channel_key).insert(std::string(c.channel_key).find('_') + 1, "hidden_")),
              c.stored);
  }
}

// A switch marks the restart only when its stored value changes; "01" and "1 please" are stored as
// 1.
TEST(SoapWlan, SwitchesMarkTheRestartOnlyWhenTheyChange) {
  WlanBox box;
  box.begin();
  // These seeds make the first case of each switch a call that changes nothing.
  box.set("endis_wl_wmm", "1");
  box.set("wla1_endis_guestNet", "0");
  struct Case {
    const char* action;
    const char* element;
    const char* value;
    const char* key;
    const char* stored;
    bool restart;
  } cases[] = {
      {"SetWMMEnable", "NewEnable", "1", "endis_wl_wmm", "1", false},
      {"SetWMMEnable", "NewEnable", "0", "endis_wl_wmm", "0", true},
      {"Set5GTurnWirelessOffBySchedule", "NewEnable", "01", "wladv_schedule_enable_a", "1", true},
      {"Set5GGuestAccessEnabled", "NewGuestAccessEnabled", "0", "wla1_endis_guestNet", "0", false},
      {"Set5GGuestAccessEnabled", "NewGuestAccessEnabled", "1 please", "wla1_endis_guestNet", "1", true},
  };
  // The marker is cleared before each case so each case sees only its own call. Cases run in
  // order, so the second WMM case changes the 1 that the first case left.
  for (const Case& c : cases) {
    box.clear_restart();
    EXPECT_EQ(box.wlan_code(c.action, {{c.element, c.value}}), "000") << c.action << " " << c.value;
    EXPECT_EQ(box.setting(c.key), c.stored) << c.action << " " << c.value;
    EXPECT_EQ(box.restart_marked(), c.restart) << c.action << " " << c.value;
  }
}

// Each network setter stores SSID, security type, region, channel and mode in one call, and
// refused calls store none of them.
TEST(SoapWlan, NetworkSettersStoreSsidRegionChannelModeAndSecurity) {
  WlanBox box;
  box.write("/tmp/firmware_region", "US\n");
  box.begin();
  // 165 is not among the HT40 channels of region 10: the US default.
  EXPECT_EQ(box.wlan_code("Set5GWLANNoSecurity", {{"NewSSID", "Open5"}, {"NewRegion", "US"}, {"NewChannel", "165"},
                                                  {"NewWirelessMode", "800Mbps"}}),
            "000");
  EXPECT_EQ(box.setting("wla_ssid"), "Open5");
  EXPECT_EQ(box.setting("wla_sectype"), "1");
  EXPECT_EQ(box.setting("wla_channel"), "153");
  EXPECT_EQ(box.setting("wla_hidden_channel"), "153");
  // 800Mbps on the 5 GHz radio is stored as simple_mode 2, replacing the seeded 3.
  EXPECT_EQ(box.setting("wla_simple_mode"), "2");
  EXPECT_EQ(box.setting("wla_wps_status"), "5");
  EXPECT_EQ(box.setting("wps_status"), "") << "a network setter marks its own radio only";

  // The passphrase is unescaped first, then backslashes are doubled and quotes backslash-escaped:
  // a&#38;b\c"defg as sent becomes a&b\\c\"defg in the store.
  EXPECT_EQ(box.wlan_code("SetWLANWPAPSKByPassphrase",
                          {{"NewSSID", "Home"}, {"NewRegion", "europe"}, {"NewChannel", "13"}, {"NewWirelessMode", "x"},
                           {"NewWPAEncryptionModes", "wpa2-psk"}, {"NewWPAPassphrase", "a&#38;b\\c\"defg"}}),
            "000");
  // The region name "europe" is stored as country 4.
  EXPECT_EQ(box.setting("wl_country"), "4");
  EXPECT_EQ(box.setting("wl_sectype"), "4");
  EXPECT_EQ(box.setting("wl_wpa2_psk"), "a&b\\\\c\\\"defg");
  // The channel follows the region stored before the call (10: 1-11).
  EXPECT_EQ(box.setting("wl_channel"), "0");
  EXPECT_EQ(box.setting("wl_simple_mode"), "6") << "800Mbps on an automatic channel";

  // Length 64 stores key_length 5. Each sent key goes to both wl_keyN and wl_wep_64_keyN, the
  // absent NewKey2 leaves wl_key2 empty, and "shared" stores auth 1.
  EXPECT_EQ(box.wlan_code("SetWLANWEPByKeys", {{"NewSSID", "Home"}, {"NewRegion", "Nowhere"}, {"NewChannel", "3"},
                                               {"NewWEPAuthType", "shared"}, {"NewWEPLength", "64"},
                                               {"NewKey1", "0123456789"}, {"NewKey3", "abcde"}}),
            "000");
  EXPECT_EQ(box.setting("wl_country"), "4") << "an unknown region is not stored";
  EXPECT_EQ(box.setting("wl_sectype"), "2");
  EXPECT_EQ(box.setting("wl_key_length"), "5");
  EXPECT_EQ(box.setting("wl_key1"), "0123456789");
  EXPECT_EQ(box.setting("wl_wep_64_key3"), "abcde");
  EXPECT_EQ(box.setting("wl_key2"), "");
  EXPECT_EQ(box.setting("wl_auth"), "1");
  // Channel 3 lies inside the stored region, so it is kept as sent.
  EXPECT_EQ(box.setting("wl_channel"), "3");
  EXPECT_EQ(box.setting("wl_simple_mode"), "1");

  // Refused calls store nothing.
  struct Refused {
    const char* action;
    Inputs inputs;
  } refused[] = {
      {"SetWLANNoSecurity", {{"NewSSID", "bad\rssid"}, {"NewRegion", "US"}, {"NewChannel", "1"},
                             {"NewWirelessMode", "54Mbps"}}},
      {"SetWLANNoSecurity", {{"NewSSID", "Changed"}, {"NewRegion", "US"}, {"NewChannel", "1"}}},
      {"SetWLANNoSecurity", {{"NewSSID", "Changed"}, {"NewRegion", "US"}, {"NewWirelessMode", "54Mbps"}}},
      {"SetWLANWEPByKeys", {{"NewSSID", "Changed"}, {"NewRegion", "US"}, {"NewChannel", "1"}, {"NewWEPAuthType", "Open"},
                            {"NewWEPLength", "64"}, {"NewKey1", "abcd\n"}}},
      {"Set5GWLANWEPByKeys", {{"NewSSID", "Changed"}, {"NewRegion", "US"}, {"NewChannel", "36"},
                              {"NewWEPAuthType", "Open"}, {"NewWEPLength", "128"}, {"NewKey1", "012345678"}}},
      {"SetWLANWEPByPassphrase", {{"NewSSID", "Changed"}, {"NewRegion", "US"}, {"NewChannel", "1"},
                                  {"NewWEPAuthType", "Open"}, {"NewWEPLength", "64"},
                                  {"NewWEPPassphrase", std::string(33, 'p')}}},
      {"Set5GWLANWEPByPassphrase", {{"NewSSID", "Changed"}, {"NewRegion", "US"}, {"NewChannel", "36"},
                                    {"NewWEPAuthType", "Open"}, {"NewWEPLength", "64"}, {"NewWEPPassphrase", "abc"}}},
      {"SetWLANWPAPSKByPassphrase", {{"NewSSID", "Changed"}, {"NewRegion", "US"}, {"NewChannel", "1"},
                                     {"NewWirelessMode", "54Mbps"}, {"NewWPAEncryptionModes", "WPA-PSK"},
                                     {"NewWPAPassphrase", "short"}}},
  };
  // Every refused call carries an SSID change. The refusals are a CR in the SSID, a missing mode
  // or channel, a newline in a key, a 9-character 128-bit key, WEP passphrases of 33 and 3
  // characters, and a 5-character WPA passphrase.
  for (const Refused& r : refused) EXPECT_EQ(box.wlan_code(r.action, r.inputs), "402") << r.action;
  EXPECT_EQ(box.setting("wl_ssid"), "Home");
  EXPECT_EQ(box.setting("wla_ssid"), "Open5");
  EXPECT_EQ(box.setting("wl_key1"), "0123456789");
  // The security type still holds the WEP call's 2, so the refused WPA call stored nothing either.
  EXPECT_EQ(box.setting("wl_sectype"), "2");
}

// A 64-bit passphrase yields four different keys, while a 128-bit passphrase yields one key
// written to all four slots. The keys go to both the plain and the length-specific key settings.
TEST(SoapWlan, WepKeysFromAPassphrase) {
  WlanBox box;
  box.begin();
  const Inputs common{{"NewSSID", "Home"}, {"NewRegion", "US"}, {"NewChannel", "6"}, {"NewWEPAuthType", "Open"}};
  Inputs short_keys = common;
  short_keys.push_back({"NewWEPLength", "64"});
  short_keys.push_back({"NewWEPPassphrase", "Tarvone"});
  EXPECT_EQ(box.wlan_code("SetWLANWEPByPassphrase", short_keys), "000");
  // Each 64-bit key here has 10 characters to match key_length 5; the 128-bit key below has 26 to
  // match 13.
  const char* expected64[] = {"9E3B3D588F", "8447CFB0CF", "A245F645A5", "480707BE20"};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(box.setting("wl_key" + std::to_string(n)), expected64[n - 1]);
    EXPECT_EQ(box.setting("wl_wep_64_key" + std::to_string(n)), expected64[n - 1]);
  }
  EXPECT_EQ(box.setting("wl_passphraseStr"), "Tarvone");
  EXPECT_EQ(box.setting("wl_key_length"), "5");
  // "Open" stores auth 0, where "shared" stored 1 in the earlier test.
  EXPECT_EQ(box.setting("wl_auth"), "0");

  Inputs long_key = common;
  // Entry 2 of common is NewChannel; replacing it gives the 5 GHz call a 5 GHz channel.
  long_key[2] = {"NewChannel", "36"};
  long_key.push_back({"NewWEPLength", "128"});
  long_key.push_back({"NewWEPPassphrase", "Tarvone"});
  EXPECT_EQ(box.wlan_code("Set5GWLANWEPByPassphrase", long_key), "000");
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(box.setting("wla_key" + std::to_string(n)), "C935AD40ABE36BC05B414312A8");
    EXPECT_EQ(box.setting("wla_wep_128_key" + std::to_string(n)), "C935AD40ABE36BC05B414312A8");
  }
  EXPECT_EQ(box.setting("wla_key_length"), "13");
  // A WEP setter on 5 GHz stores simple_mode 1, replacing the seeded 3.
  EXPECT_EQ(box.setting("wla_simple_mode"), "1");
}

TEST(SoapWlan, GuestNetworksAreCheckedBeforeAnythingIsStored) {
  WlanBox box;
  box.begin();
  box.set("wlg1_ssid", "Guest");
  struct Refused {
    const char* action;
    Inputs inputs;
  } refused[] = {
      {"SetGuestAccessNetwork", {{"NewSSID", "Visitors"}, {"NewSecurityMode", "WPA3"}}},
      {"SetGuestAccessNetwork", {{"NewSSID", "Visi\ntors"}, {"NewSecurityMode", "None"}}},
      {"SetGuestAccessNetwork", {{"NewSSID", "Visitors"}, {"NewSecurityMode", "WEP64"}, {"NewKey1", "12345"},
                                 {"NewKey2", "12345"}, {"NewKey3", "12345"}}},
      {"SetGuestAccessNetwork", {{"NewSSID", "Visitors"}, {"NewSecurityMode", "WEP64"}, {"NewKey1", "1234\n"},
                                 {"NewKey2", "12345"}, {"NewKey3", "12345"}, {"NewKey4", "12345"}}},
      {"SetGuestAccessNetwork", {{"NewSSID", "Visitors"}, {"NewSecurityMode", "WPA2-PSK"}, {"NewKey1", "seven77"}}},
      {"SetGuestAccessEnabled2", {{"NewGuestAccessEnabled", "1x"}, {"NewSSID", "Visitors"},
                                  {"NewSecurityMode", "None"}}},
      {"SetGuestAccessEnabled2", {{"NewGuestAccessEnabled", "1"}, {"NewSSID", "Visitors"},
                                  {"NewSecurityMode", std::string(17, 'N')}}},
      {"SetGuestAccessEnabled2", {{"NewGuestAccessEnabled", "1"}, {"NewSSID", "Visitors"},
                                  {"NewSecurityMode", "WEP128"}, {"NewKey1", "x"}, {"NewKey2", "x"}, {"NewKey3", "x"},
                                  {"NewKey4", "x"}}},
  };
  // The refusals are an unknown security word, a newline in the SSID, WEP64 with only three keys,
  // a newline in a key, a 7-character WPA2 key, the enable value "1x", a 17-character security
  // mode, and one-character WEP128 keys.
  for (const Refused& r : refused) EXPECT_EQ(box.wlan_code(r.action, r.inputs), "402") << r.action;
  // No refused call stored the SSID or the enable switch, or marked the restart.
  EXPECT_EQ(box.setting("wlg1_ssid"), "Guest");
  EXPECT_EQ(box.setting("wlg1_endis_guestNet"), "");
  EXPECT_FALSE(box.restart_marked());

  // "Mixed WPA" stores sectype 5 and puts the unescaped key in wlg1_wpas_psk.
  EXPECT_EQ(box.wlan_code("SetGuestAccessNetwork", {{"NewSSID", "Visitors"}, {"NewSecurityMode", "Mixed WPA"},
                                                    {"NewKey1", "guest&#38;pass"}}),
            "000");
  EXPECT_EQ(box.setting("wlg1_ssid"), "Visitors");
  EXPECT_EQ(box.setting("wlg1_sectype"), "5");
  EXPECT_EQ(box.setting("wlg1_wpas_psk"), "guest&pass");
  EXPECT_TRUE(box.restart_marked());

  // Empty key slots are accepted. A 26-character key and a 13-character key both pass for WEP128,
  // and they land in wla1_wep_128_key1 and wla1_key4.
  EXPECT_EQ(box.wlan_code("Set5GGuestAccessEnabled2",
                          {{"NewGuestAccessEnabled", "1"}, {"NewSSID", "Visitors5"}, {"NewSecurityMode", "WEP128"},
                           {"NewKey1", "0123456789ABCDEF0123456789"}, {"NewKey2", ""}, {"NewKey3", ""},
                           {"NewKey4", "abcdefghijklm"}}),
            "000");
  EXPECT_EQ(box.setting("wla1_endis_guestNet"), "1");
  EXPECT_EQ(box.setting("wla1_ssid"), "Visitors5");
  EXPECT_EQ(box.setting("wla1_sectype"), "2");
  EXPECT_EQ(box.setting("wla1_key_length"), "13");
  EXPECT_EQ(box.setting("wla1_wep_128_key1"), "0123456789ABCDEF0123456789");
  EXPECT_EQ(box.setting("wla1_key4"), "abcdefghijklm");

  // An unknown word is open security for SetGuestAccessEnabled2.
  EXPECT_EQ(box.wlan_code("SetGuestAccessEnabled2",
                          {{"NewGuestAccessEnabled", "0"}, {"NewSSID", "Open"}, {"NewSecurityMode", "Whatever"}}),
            "000");
  EXPECT_EQ(box.setting("wlg1_sectype"), "1");
  EXPECT_EQ(box.setting("wlg1_endis_guestNet"), "0");
}

TEST(SoapWlan, WirelessOffPeriods) {
  WlanBox box;
  box.begin();
  const Inputs monday_friday{{"NewPeriodStartTime", "22:00"}, {"NewPeriodEndTime", "06:30"},
                             {"NewPeriodWeekDayAll", "0"},    {"NewPeriodWeekDaySunday", "0"},
                             {"NewPeriodWeekDayMonday", "1"}, {"NewPeriodWeekDayTuesday", "0"},
                             {"NewPeriodWeekDayWednesday", "0"}, {"NewPeriodWeekDayThursday", "0"},
                             {"NewPeriodWeekDayFriday", "1"}, {"NewPeriodWeekDaySaturday", "0"}};
  // 22:00 to 06:30 on Monday and Friday is stored in slot 1 as 44-12-1,5: start, end, then the day
  // numbers.
  EXPECT_EQ(box.wlan_code("SetTurnWirelessOffPeriod", monday_friday), "000");
  EXPECT_EQ(box.setting("wireless_time_schedule1"), "44-12-1,5");
  EXPECT_EQ(box.wlan_code("SetTurnWirelessOffPeriod", {{"NewPeriodStartTime", "1:00"}, {"NewPeriodEndTime", "2:45"},
                                                       {"NewPeriodWeekDayAll", "1"}}),
            "000");
  // WeekDayAll 1 writes Daily in place of a day list; 1:00 to 2:45 gives 2-5, and the period takes
  // the next free slot, 2.
  EXPECT_EQ(box.setting("wireless_time_schedule2"), "2-5-Daily");
  Inputs no_day = monday_friday;
  // Entries 4 and 8 are Monday and Friday, so clearing them leaves no day chosen; the call is
  // refused and slot 3 stays empty.
  no_day[4].second = "0";
  no_day[8].second = "0";
  EXPECT_EQ(box.wlan_code("SetTurnWirelessOffPeriod", no_day), "402");
  EXPECT_EQ(box.setting("wireless_time_schedule3"), "");

  // The 5 GHz periods use their own keys with an _a suffix, numbered from 1.
  EXPECT_EQ(box.wlan_code("Set5GTurnWirelessOffPeriod", monday_friday), "000");
  EXPECT_EQ(box.setting("wireless_time_schedule_a1"), "44-12-1,5");

  // With two periods stored, the indexes 3, 0, "x" and empty are all refused.
  for (const char* index : {"3", "0", "x", ""})
    EXPECT_EQ(box.wlan_code("DeleteTurnWirelessOffPeriodByIndex", {{"NewIndex", index}}), "402") << index;
  // Deleting period 1 moves period 2 down into slot 1 and empties slot 2.
  EXPECT_EQ(box.wlan_code("DeleteTurnWirelessOffPeriodByIndex", {{"NewIndex", "1"}}), "000");
  EXPECT_EQ(box.setting("wireless_time_schedule1"), "2-5-Daily");
  EXPECT_EQ(box.setting("wireless_time_schedule2"), "");
  // Deleting all 5 GHz periods leaves the 2.4 GHz period in place.
  EXPECT_EQ(box.wlan_code("Delete5GTurnWirelessOffPeriodAll"), "000");
  EXPECT_EQ(box.setting("wireless_time_schedule_a1"), "");
  EXPECT_EQ(box.setting("wireless_time_schedule1"), "2-5-Daily");
}

// Every advanced input is checked before any is stored: one bad or missing input stores nothing.
TEST(SoapWlan, AdvancedSettingsAreAllCheckedFirst) {
  WlanBox box;
  box.write("/tmp/firmware_region", "WW\n");
  box.set("wl_country", "4");
  box.set("wla_channel", "100");
  box.set("wl_rts", "2347");
  const Inputs valid{{"New2040MHzCoexistence", "0"}, {"NewCTSRTSThreshold", "500"},  {"SetPreambleMode", "1"},
                     {"NewTransmitPower", "75"},     {"NewImplicitBeamforming", "1"}, {"NewMultiUserMIMO", "0"},
                     {"New5GCTSRTSThreshold", "2347"}, {"Set5GPreambleMode", "2"},    {"New5GTransmitPower", "50"}};
  box.begin();
  // An SSID change in the same transaction comes first. The marker is then cleared so the refused
  // calls' effect on it shows.
  EXPECT_EQ(box.wlan_code("SetSSID", {{"NewSSID", "Before"}}), "000");
  box.clear_restart();
  // Each pass spoils one input in a copy of the valid set: RTS 0, power 101, a non-numeric
  // preamble, or an empty coexistence value.
  for (const auto& [name, bad] : std::vector<std::pair<std::string, std::string>>{
           {"NewCTSRTSThreshold", "0"}, {"New5GTransmitPower", "101"}, {"Set5GPreambleMode", "x"},
           {"New2040MHzCoexistence", ""}}) {
    Inputs inputs = valid;
    for (auto& [n, v] : inputs)
      if (n == name) v = bad;
    EXPECT_EQ(box.wlan_code("SetAdvancedWirelessSettings", inputs), "402") << name << "=" << bad;
  }
  // Drops the last input, New5GTransmitPower.
  Inputs missing(valid.begin(), valid.end() - 1);
  EXPECT_EQ(box.wlan_code("SetAdvancedWirelessSettings", missing), "402");
  EXPECT_EQ(box.setting("wl_rts"), "2347");
  EXPECT_EQ(box.setting("wl_disablecoext"), "");
  EXPECT_EQ(box.setting("wl_ssid"), "Before") << "another call's uncommitted change stays";
  EXPECT_FALSE(box.restart_marked());

  EXPECT_EQ(box.wlan_code("SetAdvancedWirelessSettings", valid), "000");
  // Coexistence 0 stores disablecoext 1 on both radios. Preamble mode 1 stores plcphdr 2 and mode
  // 2 stores 1. Powers 75 and 50 both store txctrl 33.
  const std::pair<const char*, const char*> stored[] = {
      {"wl_disablecoext", "1"}, {"wla_disablecoext", "1"}, {"wl_rts", "500"},      {"wl_plcphdr", "2"},
      {"wl_tpscale", "75"},     {"wl_txctrl", "33"},       {"wla_implicit_bf", "1"}, {"wla_mu_mimo", "0"},
      {"wla_rts", "2347"},      {"wla_plcphdr", "1"},      {"wla_tpscale", "50"},  {"wla_txctrl", "33"},
  };
  for (const auto& [key, value] : stored) EXPECT_EQ(box.setting(key), value) << key;
  EXPECT_TRUE(box.restart_marked());
}

// The readers turn stored values back into answer text, escaping each value for the client that
// asked.
TEST(SoapWlan, MainNetworkReaders) {
  WlanBox box;
  // Appends two interfaces to the simulated list; the 2.4 GHz reader reports ath1's MAC and the 5
  // GHz reader ath0's, upper-cased with the colons removed.
  box.write("/sim/interfaces", box.file("/sim/interfaces") + "ath1 mac=02:aa:bb:cc:dd:01\nath0 mac=02:aa:bb:cc:dd:02\n");
  box.set("wl_ssid", "Tom&Jo \\\"x\\\"");
  box.set("wl_channel", "0");
  box.set("wl_simple_mode", "2");
  box.set("wl_sectype", "3");
  box.set("wl_wpa1_psk", "a&b<c");
  box.set("endis_ssid_broadcast", "1");
  box.set("wla_hidden_channel", "36");
  box.set("wla_sectype", "2");
  box.set("wla_auth", "1");
  box.set("wla_key", "2");
  box.set("wla_key2", "ab\"de");
  box.set("wla_passphraseStr", "p&q");
  // The whole inner body is compared, four-space indents and CRLF endings included. Channel 0
  // reads as AUTO, mode 2 as 347Mbps and sectype 3 as WPA-PSK, and the stored SSID turns back into
  // page escapes.
  EXPECT_EQ(inner(box.wlan("GetInfo")),
            "<m:GetInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WLANConfiguration:1\">"
            "    <NewEnable>1</NewEnable>\r\n"
            "    <NewSSIDBroadcast>1</NewSSIDBroadcast>\r\n"
            "    <NewStatus>Up</NewStatus>\r\n"
            "    <NewSSID>Tom&#38;Jo &#34;x&#34;</NewSSID>\r\n"
            "    <NewRegion>United States</NewRegion>\r\n"
            "    <NewChannel>AUTO</NewChannel>\r\n"
            "    <NewWirelessMode>347Mbps</NewWirelessMode>\r\n"
            "    <NewBasicEncryptionModes>WPA-PSK</NewBasicEncryptionModes>\r\n"
            "    <NewWEPAuthType>Automatic</NewWEPAuthType>\r\n"
            "    <NewWPAEncryptionModes>WPA-PSK</NewWPAEncryptionModes>\r\n"
            "    <NewWLANMACAddress>02AABBCCDD01</NewWLANMACAddress>\r\n"
            "</m:GetInfoResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
  // The 5 GHz reader reports the hidden channel 36, and the seeded mode 3 reads as 1733Mbps.
  EXPECT_EQ(box.element("Get5GInfo", "NewChannel"), "36");
  EXPECT_EQ(box.element("Get5GInfo", "NewWEPAuthType"), "Shared");
  EXPECT_EQ(box.element("Get5GInfo", "NewWPAEncryptionModes"), "None");
  EXPECT_EQ(box.element("Get5GInfo", "NewWirelessMode"), "1733Mbps");
  EXPECT_EQ(box.element("Get5GInfo", "NewWLANMACAddress"), "02AABBCCDD02");
  EXPECT_EQ(box.element("Get5GSSID", "New5GSSID"), "Home-5G");
  EXPECT_EQ(box.element("GetChannelInfo", "NewChannel"), "AUTO");
  EXPECT_EQ(box.element("Get5GChannelInfo", "New5GChannel"), "36");
  EXPECT_EQ(box.element("GetWirelessMode", "NewWirelessMode"), "347Mbps");
  EXPECT_EQ(box.element("GetSSIDBroadcast", "NewSSIDBroadcast"), "1");
  // wla_key 2 selects the second key, and its quote is escaped as &quot;, unlike the SSID's
  // numeric entities.
  EXPECT_EQ(box.element("Get5GWEPSecurityKeys", "NewWEPKey"), "ab&quot;de");

  // Passphrases: the page escape, and for an Android client the entity's own
  // '&' escaped once more. The phone of the fixture runs Android.
  EXPECT_EQ(box.element("GetWPASecurityKeys", "NewWPAPassphrase"), "a&#38;#38;b&#38;lt;c");
  EXPECT_EQ(box.element("Get5GWEPSecurityKeys", "NewWEPPassphrase"), "p&#38;#38;q");
  // A login from kPhoneOtherApp gets each passphrase escaped only once.
  const std::string other_app = box.login(kPhoneOtherApp);
  Response r =
      box.call({.service = kService, .action = "GetWPASecurityKeys", .from = kPhoneOtherApp, .cookie = other_app});
  EXPECT_TRUE(contains(r.body, "<NewWPAPassphrase>a&#38;b&lt;c</NewWPAPassphrase>")) << r.body;

  // With country 4, the firmware region file picks the name: "na" gives United States and "WW"
  // gives Europe. Country 15 with "WW" gives its own name.
  box.write("/tmp/firmware_region", "na\n");
  box.set("wl_country", "4");
  EXPECT_EQ(box.element("GetRegion", "NewRegion"), "United States");
  box.write("/tmp/firmware_region", "WW\n");
  EXPECT_EQ(box.element("GetRegion", "NewRegion"), "Europe");
  box.set("wl_country", "15");
  EXPECT_EQ(box.element("GetRegion", "NewRegion"), "Middle East(Iran/Lebanon/Qatar");
}

TEST(SoapWlan, DashboardsAndChannelStatus) {
  WlanBox box;
  box.write("/tmp/WLAN_2G_status", "ON\n");
  box.write("/tmp/WLAN_5G_status", "OFF\n");
  // With hidden channel 0, the driver's channel text goes inside Auto(...) with its spaces removed
  // and its angle brackets escaped.
  box.write("/sim/radio-11g-channel", "6 + 10 <x>\n");
  box.write("/sim/radio-11a-channel", "0\n");
  box.set("wl_hidden_channel", "0");
  box.set("wla_hidden_channel", "36");
  box.set("wl_wpa2_psk", "secret&1");
  box.set("wlg1_endis_guestNet", "1");
  box.set("wlg1_ssid", "Guest");
  box.set("wlg1_sectype", "2");
  box.set("wlg1_key", "1");
  box.set("wlg1_key1", "12345");
  box.set("wla1_sectype", "4");
  box.set("wla1_wpa2_psk", "other");

  EXPECT_EQ(box.element("GetChannelStatus", "NewChannel"), "Auto(6+10 &lt;x&gt;)");
  // Hidden channel 36 with driver text 0 reads "--"; hidden channel 0 reads plain Auto.
  EXPECT_EQ(box.element("Get5GChannelStatus", "NewChannel"), "--");
  box.set("wla_hidden_channel", "0");
  EXPECT_EQ(box.element("Get5GChannelStatus", "NewChannel"), "Auto");

  // The 2.4 GHz dashboard reads as enabled and the 5 GHz one as disabled, matching the ON and OFF
  // status files written above.
  Response dash = box.wlan("GetDashboardInfo");
  EXPECT_TRUE(contains(dash.body, "<NewEnable>1</NewEnable>")) << dash.body;
  EXPECT_TRUE(contains(dash.body, "<NewBasicEncryptionModes>WPA2-PSK</NewBasicEncryptionModes>"));
  // The passphrase gets the same double escape as the passphrase readers give this client.
  EXPECT_TRUE(contains(dash.body, "<NewPassphrase>secret&#38;#38;1</NewPassphrase>"));
  EXPECT_EQ(box.element("Get5GDashboardInfo", "NewEnable"), "0");

  Response guest = box.wlan("GetGuestDashboardInfo");
  EXPECT_TRUE(contains(guest.body, "<NewEnable>1</NewEnable>")) << guest.body;
  EXPECT_TRUE(contains(guest.body, "<NewSSID>Guest</NewSSID>"));
  EXPECT_TRUE(contains(guest.body, "<NewBasicEncryptionModes>WEP</NewBasicEncryptionModes>"));
  // Guest sectype 2 reads as WEP, and wlg1_key 1 selects wlg1_key1 as the passphrase.
  EXPECT_TRUE(contains(guest.body, "<NewPassphrase>12345</NewPassphrase>"));
  EXPECT_EQ(box.element("Get5GGuestDashboardInfo", "NewBasicEncryptionModes"), "WPA2-PSK");
  // The 5 GHz guest sectype 4 reads as WPA2-PSK; no 5 GHz guest enable is seeded and it reads 0.
  EXPECT_EQ(box.element("Get5GGuestDashboardInfo", "NewEnable"), "0");

  // With key length 5, the info reader reports WEP64 and takes the key from wlg1_wep_64_key1
  // rather than wlg1_key1.
  box.set("wlg1_key_length", "5");
  box.set("wlg1_wep_64_key1", "ABCDE");
  Response info = box.wlan("GetGuestAccessNetworkInfo");
  EXPECT_TRUE(contains(info.body, "    <NewSecurityMode>WEP64</NewSecurityMode>\r\n    <NewKey>ABCDE</NewKey>\r\n"
                                  "    <Schedule>0</Schedule>\r\n"))
      << info.body;
  EXPECT_EQ(box.element("Get5GGuestAccessNetworkInfo", "NewKey"), "other");
  // The 5 GHz guest info has no Schedule element, hence the helper's "(none)".
  EXPECT_EQ(box.element("Get5GGuestAccessNetworkInfo", "Schedule"), "(none)");
  EXPECT_EQ(box.element("GetGuestAccessEnabled", "NewGuestAccessEnabled"), "1");
}

// The band must be exactly "2.4G" or "5G". "5g", "60G" or no band gives 001, and the list element
// is still sent, empty.
TEST(SoapWlan, ChannelAndModeListsByBand) {
  WlanBox box;
  struct Case {
    const char* action;
    const char* element;
    const char* band;  // nullptr: no NewBand
    const char* list;
    const char* code;
  } cases[] = {
      {"GetAvailableChannel", "NewAvailableChannel", "2.4G", "Auto,1,2,3,4,5,6,7,8,9,10,11", "000"},
      {"GetAvailableChannel", "NewAvailableChannel", "5G", "36,40,44,48,149,153,157,161", "000"},
      {"GetAvailableChannel", "NewAvailableChannel", "60G", "", "001"},
      {"GetAvailableChannel", "NewAvailableChannel", nullptr, "", "001"},
      {"GetSupportMode", "SupportModes", "2.4G", "54Mbps,347Mbps,800Mbps", "000"},
      {"GetSupportMode", "SupportModes", "5G", "347Mbps,800Mbps,1733Mbps", "000"},
      {"GetSupportMode", "SupportModes", "5g", "", "001"},
  };
  for (const Case& c : cases) {
    Inputs inputs;
    if (c.band) inputs.push_back({"NewBand", c.band});
    Response r = box.wlan(c.action, inputs);
    EXPECT_EQ(response_code(r), c.code) << c.action << " " << (c.band ? c.band : "-");
    EXPECT_TRUE(contains(r.body, std::string("<") + c.element + ">" + c.list + "</" + c.element + ">")) << r.body;
  }
  // The lookup must have written region_code=10 to the console.
  EXPECT_TRUE(contains(box.console(), "region_code=10"));
}

// A missing or empty state file gives 003, "start" gives 001, 0, 4 and 6 give 002, and 1 and 2
// give 000. NewClientMAC is always present but holds macAddr only for state 1, upper-cased with
// the dashes removed.
TEST(SoapWlan, WpsAndCapabilities) {
  WlanBox box;
  struct State {
    std::optional<const char*> file;
    const char* code;
    const char* mac;
  } states[] = {
      {std::nullopt, "003", ""}, {"", "003", ""}, {"start", "001", ""}, {"0", "002", ""}, {"4", "002", ""},
      {"6", "002", ""},          {"1", "000", "AABBCC001122"}, {"2", "000", ""},
  };
  box.set("macAddr", "aa-bb-cc-00-11-22");
  for (const State& s : states) {
    // The missing-file case removes the file, so it stays distinct from the empty-file case.
    if (s.file) box.write("/tmp/wps_process_state", std::string(*s.file) + "\n");
    else box.remove("/tmp/wps_process_state");
    Response r = box.wlan("GetWPSStatus");
    EXPECT_EQ(response_code(r), s.code) << s.file.value_or("(missing)");
    EXPECT_TRUE(contains(r.body, std::string("<NewClientMAC>") + s.mac + "</NewClientMAC>")) << r.body;
  }

  // WPA2-PSK with the SSID broadcast: WPS can be used.
  box.set("wl_ssid", "Home");
  box.set("endis_ssid_broadcast", "1");
  box.write("/tmp/wpspin", "12345670\n");
  EXPECT_EQ(box.element("GetWPSMode", "NewWPSEnable"), "1");
  EXPECT_EQ(box.element("GetWPSPINInfo", "NewWPSPINEnable"), "1");
  EXPECT_EQ(box.element("GetWPSPINInfo", "NewRouterWPSPIN"), "12345670");
  // wps_lock_down 1 turns the PIN off.
  box.set("wps_lock_down", "1");
  EXPECT_EQ(box.element("GetWPSPINInfo", "NewWPSPINEnable"), "0");
  // Security type 2 turns WPS mode off.
  box.set("wl_sectype", "2");
  EXPECT_EQ(box.element("GetWPSMode", "NewWPSEnable"), "0");

  // The proc file is emptied first, so its content afterwards shows what PressWPSPBC wrote.
  box.write("/proc/simple_config/wps", "");
  EXPECT_EQ(box.wlan_code("PressWPSPBC"), "000");
  EXPECT_EQ(box.file("/proc/simple_config/wps"), "stop\n");
  EXPECT_EQ(box.file("/proc/simple_config/push_button"), "1\n");
  EXPECT_EQ(box.setting("WPS_type"), "Push Button");
  EXPECT_EQ(box.setting("wps_client"), "start");

  EXPECT_EQ(box.element("Is5GSupported", "New5GSupported"), "1");
  EXPECT_EQ(box.element("Is60GSupported", "New60GSupported"), "0");
  // This action answers ResponseCode 0 rather than three digits, so the body is matched whole.
  Response smart = box.wlan("IsSmartConnectSupported");
  EXPECT_TRUE(contains(smart.body, "<NewSmartConnectSupported>1</NewSmartConnectSupported>\r\n"
                                   "</m:IsSmartConnectSupportedResponse>\r\n<ResponseCode>0</ResponseCode>"))
      << smart.body;
  box.set("enable_smart_connect", "1");
  EXPECT_EQ(box.element("IsSmartConnectEnabled", "NewSmartConnectEnabled"), "1");
  // IsSmartConnectEnabled also answers ResponseCode 0.
  EXPECT_TRUE(contains(box.wlan("IsSmartConnectEnabled").body, "<ResponseCode>0</ResponseCode>"));
}

}  // namespace
}  // namespace orvik::test
