/*
 * Tests the wireless template functions in a sandbox store and file tree provided by TemplateTest.
 * The helpers shown_channel, region_english_name and radar_arrays are called directly. The
 * handlers run through call, with a language string table filled in SetUp. Two local helpers read
 * back the variable block written by show_wlan_variable, so stored hostile text can be checked to
 * return exactly as a browser reads the script string.
 */
#include "template/wireless_functions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "template/template_test_support.h"
#include "template/wireless_page_variables.h"

namespace orvik::template_ {
namespace {

// The value a browser reads from a double-quoted script string literal;
// nullopt when the text would end the literal early.
std::optional<std::string> script_string_value(std::string_view literal) {
  // The decoder handles escapes as follows: \n and \r become line ends, and any other escaped
  // character stands for itself. For example, the literal a\"b yields a"b.
  std::string value;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    // An unescaped quote or a raw line end would close the literal or break the script line, so
    // the value is rejected.
    if (c == '"' || c == '\n' || c == '\r') return std::nullopt;
    if (c != '\\') {
      value += c;
      continue;
    }
    // A backslash at the very end escapes nothing and would swallow the closing quote.
    if (++i == literal.size()) return std::nullopt;
    const char e = literal[i];
    value += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
  }
  return value;
}

// The quoted value of `var NAME="...";` in a variable block.
std::string quoted_variable(const std::string& block, std::string_view name) {
  // Returns "<missing>" when the variable is absent, so a comparison fails with a visible value.
  // The value ends at the first `";` followed by a newline after the opening quote.
  const std::string start = "var " + std::string(name) + "=\"";
  const std::size_t at = block.find(start);
  if (at == std::string::npos) return "<missing>";
  const std::size_t from = at + start.size();
  return block.substr(from, block.find("\";\n", from) - from);
}

TEST(ShownChannel, FixedAndAutomaticChannels) {
  struct Case {
    std::string_view line;
    bool fixed;
    std::string_view shown;
  };
  // The cases cover one fixed channel, joined channels, the '0' answer in both modes, a trailing
  // carriage return and an empty automatic answer.
  const Case cases[] = {
      {"6", true, "6"},
      {"36 + 40", true, "36+40"},
      {"36 + 40 + 44 + 48", true, "36+40+44+48"},
      {"0", true, "--"},
      {"11\r", true, "11"},
      {"6", false, "Auto ( 6 )"},
      {"0", false, "Auto"},
      {"", false, "Auto (  )"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_channel(c.line, c.fixed), c.shown) << c.line << " " << c.fixed;
}

// "10" belongs to both United States and North America, and the first row wins. "99" and the empty
// number fall back to the default name.
TEST(RegionEnglishName, FirstNameOfTheNumber) {
  EXPECT_EQ(region_english_name("10"), "United States");
  EXPECT_EQ(region_english_name("19"), "Russia");
  EXPECT_EQ(region_english_name("1"), "Asia");
  EXPECT_EQ(region_english_name("15"), "Middle East(Iran/Lebanon/Qatar");
  EXPECT_EQ(region_english_name("99"), "United States");
  EXPECT_EQ(region_english_name(""), "United States");
}

// The expectations require the following. A section heading seen in the text is written first,
// with var, in the order seen. Its detections are followed by an empty object. Sections never seen
// follow without var in the order 20, 40, 80, 160. A detection with a non-numeric expire is
// dropped, while its section still counts as seen.
TEST(RadarArrays, SectionsAndDetections) {
  EXPECT_EQ(radar_arrays(""),
            "dfs_radar_20=[{}];\ndfs_radar_40=[{}];\ndfs_radar_80=[{}];\ndfs_radar_160=[{}];\n");
  EXPECT_EQ(radar_arrays("HT20:\n[0] channel: 52 expire: 120\n[1] channel: 56, expire: 30\n"
                         "HT80:\n[0] channel: 100 expire: soon\nnoise\n"),
            "var dfs_radar_20=[{\"channel\":52, \"expire\":120},{\"channel\":56, \"expire\":30},{}];\n"
            "var dfs_radar_80=[{}];\n"
            "dfs_radar_40=[{}];\ndfs_radar_160=[{}];\n");
  // Detections before any section, and text that is no number, never reach
  // the script.
  EXPECT_EQ(radar_arrays("[0] channel: 52 expire: 120\nHT40:\n[0] channel: 1\"]; expire: 9\n"),
            "var dfs_radar_40=[{}];\ndfs_radar_20=[{}];\ndfs_radar_80=[{}];\ndfs_radar_160=[{}];\n");
}

// Fills the language strings that the region, mode, security and WPS labels look up.
class WirelessFunctionTest : public testing::TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    use_strings(
        "coun_eu=\"Europe\";\ncoun_na=\"North America\";\ncoun_us=\"United States\";\n"
        "coun_middle_east=\"Middle East\";\ncoun_ch=\"China\";\ncoun_ru=\"Russia\";\n"
        "wlan_mode_54=\"Up to 54 Mbps\";\nwlan_mode_347=\"Up to 347 Mbps\";\n"
        "wlan_mode_800=\"Up to 800 Mbps\";\nwlan_mode_1733=\"Up to 1733 Mbps\";\n"
        "sec_off=\"None\";\nsec_wep=\"WEP\";\nsec_wpa=\"WPA-PSK\";\nsec_wpa2=\"WPA2-PSK\";\n"
        "sec_wpas=\"WPA-PSK + WPA2-PSK\";\nsec_wpa_enterprise=\"WPA/WPA2 Enterprise\";\n"
        "configured=\"Configured\";\nnot_configured=\"Not configured\";\n");
  }
};

// "010" and "" fall back to Europe because numbers match as exact text. "22" has a label only in
// the wl_country column.
TEST_F(WirelessFunctionTest, RegionLabelsPerFunction) {
  struct Case {
    std::string_view number;
    std::string_view wl, wla, wla_na;
  };
  const Case cases[] = {
      {"10", "North America", "United States", "North America"},
      {"11", "Europe", "China", "China"},
      {"19", "Russia", "Russia", "Russia"},
      {"22", "Middle East", "Europe", "Europe"},
      {"010", "Europe", "Europe", "Europe"},
      {"", "Europe", "Europe", "Europe"},
  };
  for (const Case& c : cases) {
    set("wl_country", c.number);
    set("wla_country", c.number);
    EXPECT_EQ(call(wl_country), c.wl) << c.number;
    EXPECT_EQ(call(wla_country), c.wla) << c.number;
    EXPECT_EQ(call(wla_country_na), c.wla_na) << c.number;
  }
}

// The lowercase "na" in the file still counts as the NA region. The expectations also fix
// valid_firmware_region at "0" for "XX" and "1" for an empty file.
TEST_F(WirelessFunctionTest, EnglishRegionFollowsTheFirmwareRegion) {
  set("wl_country", "19");
  EXPECT_EQ(call(wireless_region_Eng), "Russia");
  write("/tmp/firmware_region", "na\n");
  EXPECT_EQ(call(wireless_region_Eng), "United States");
  write("/tmp/firmware_region", "XX\n");
  EXPECT_EQ(call(valid_firmware_region), "0");
  write("/tmp/firmware_region", "");
  EXPECT_EQ(call(valid_firmware_region), "1");
}

// Modes "1", "7" and the empty value all fall into the low class. The mode label keeps its
// trailing space.
TEST_F(WirelessFunctionTest, ModeLabelsBySpeedClass) {
  struct Case {
    std::string_view simple_mode;
    std::string_view shown24, shown5;
  };
  const Case cases[] = {
      {"1", "Up to 54 Mbps ", "Up to 347 Mbps "},   {"7", "Up to 54 Mbps ", "Up to 347 Mbps "},
      {"", "Up to 54 Mbps ", "Up to 347 Mbps "},    {"2", "Up to 347 Mbps ", "Up to 800 Mbps "},
      {"8", "Up to 347 Mbps ", "Up to 800 Mbps "},  {"3", "Up to 800 Mbps ", "Up to 1733 Mbps "},
      {"9", "Up to 800 Mbps ", "Up to 1733 Mbps "},
  };
  for (const Case& c : cases) {
    set("wl_simple_mode", c.simple_mode);
    set("wla_simple_mode", c.simple_mode);
    EXPECT_EQ(call(wl_mode, {"wl_"}), c.shown24) << c.simple_mode;
    EXPECT_EQ(call(wl_mode, {"wla_"}), c.shown5) << c.simple_mode;
  }
  EXPECT_EQ(call(all_mode_strings),
            "var wlan_mode_1=\"Up to 54 Mbps\";\nvar wlan_mode_2=\"Up to 347 Mbps\";\n"
            "var wlan_mode_3=\"Up to 800 Mbps\";\nvar an_wlan_mode_1=\"Up to 347 Mbps\";\n"
            "var an_wlan_mode_2=\"Up to 800 Mbps\";\nvar an_wlan_mode_3=\"Up to 1733 Mbps\";\n");
}

// "42" shows WPA2-PSK because only the first character is read. The call without an argument shows
// None.
TEST_F(WirelessFunctionTest, SecurityAndWpsLabels) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1", "None"}, {"2", "WEP"}, {"3", "WPA-PSK"}, {"4", "WPA2-PSK"},
      {"5", "WPA-PSK + WPA2-PSK"}, {"6", "WPA/WPA2 Enterprise"}, {"", "None"}, {"42", "WPA2-PSK"},
  };
  for (auto [type, label] : cases) {
    set("wlg1_sectype", type);
    EXPECT_EQ(call(show_security, {"wlg1_sectype"}), label) << type;
  }
  EXPECT_EQ(call(show_security), "None");
  set("wps_status", "5");
  set("wla_wps_status", "1");
  EXPECT_EQ(call(wl_wps) + "|" + call(wla_wps), "Configured|Not configured");
}

// Both radio status files say ON, so every case depends only on the settings below.
TEST_F(WirelessFunctionTest, PushButtonOfferedWhileOneBandCanServeIt) {
  write("/tmp/WLAN_2G_status", "ON\n");
  write("/tmp/WLAN_5G_status", "ON\n");
  struct Case {
    const char* name;
    std::string_view key, value;
    std::string_view menu;
  };
  // Each case starts from two open, visible WPA2 networks.
  const Case cases[] = {
      {"both bands fine", "", "", "1"},
      {"2.4 GHz on WEP, 5 GHz still fine", "wl_sectype", "2", "1"},
      {"access list on while empty", "wl_access_ctrl_on", "1", "0"},
      {"WDS on both bands", "wds_endis_fun", "1", "0"},
  };
  for (const Case& c : cases) {
    // Each case resets both bands to open and visible, access control and 2.4 GHz WDS off, 5 GHz
    // WDS on and an empty list count. Then it changes one key.
    for (auto key : {"wl_sectype", "wla_sectype"}) set(key, "4");
    for (auto key : {"endis_ssid_broadcast", "wla_endis_ssid_broadcast"}) set(key, "1");
    for (auto key : {"wl_access_ctrl_on", "wla_access_ctrl_on", "wds_endis_fun"}) set(key, "0");
    set("wla_wds_endis_fun", "1");
    set("wl_acl_num", "");
    if (!c.key.empty()) set(c.key, c.value);
    EXPECT_EQ(call(wps_menu), c.menu) << c.name;
  }
  set("wds_endis_fun", "0");
  set("wl_sectype", "3");
  set("wla_endis_ssid_broadcast", "0");
  // WPA-PSK alone on 2.4 GHz and a hidden SSID on 5 GHz leave neither band usable.
  EXPECT_EQ(call(wps_menu), "0") << "WPA-PSK alone on 2.4 GHz, hidden SSID on 5 GHz";
  set("wla_endis_ssid_broadcast", "1");
  write("/tmp/WLAN_5G_status", "OFF\n");
  // Turning the 5 GHz radio off with 2.4 GHz still on WPA-PSK again leaves neither band usable.
  EXPECT_EQ(call(wps_menu), "0") << "5 GHz radio off";
}

TEST_F(WirelessFunctionTest, WpsFilesAndWdsPeers) {
  write("/tmp/wpspin", "12345670\n");
  write("/tmp/wps_process_state", "start\nold\n");
  EXPECT_EQ(call(pin_num) + "|" + call(wps_process_status), "12345670|start");
  write("/proc/sys/net/ath1/wdsnode", "00:11:22:33:44:55\n  66:77:88:99:AA:BB extra\n\n");
  // Leading blanks, the trailing word and the blank line are all dropped.
  EXPECT_EQ(call(wds_macnode, {"0"}), "00:11:22:33:44:55 #@# 66:77:88:99:AA:BB #@#");
  // Argument "1" reads the ath0 file, which the test never wrote, so the output is empty. The call
  // to wds_mac without an argument writes nothing at all.
  EXPECT_EQ(call(wds_macnode, {"1"}), "");
  EXPECT_EQ(call(wds_mac), "");
}

// Every stored text reaches the page's script as a string literal that
// yields exactly that text: quotes, backslashes, line ends and a closing
// script tag stay inside the string.
TEST_F(WirelessFunctionTest, PageVariablesAreScriptStringsOfTheStoredValues) {
  // The values contain a quote followed by a closing script tag, backslashes, a CRLF line end, and
  // HTML and punctuation characters.
  const std::string_view hostile[] = {
      "\"</script><script>alert(1)</script>",
      "back\\slash\\",
      "two\r\nlines",
      "it's <b>bold</b> & (more) #1",
  };
  write("/tmp/WLAN_2G_status", "ON\n");
  write("/tmp/WLAN_5G_status", "OFF\n");
  set("wla_hidden_channel", "36");
  set("wps_alert", "1");
  for (std::string_view text : hostile) {
    // Each listed configuration key is written with the same text, and each one feeds the variable
    // of the same position in the loop below.
    for (auto key : {"wl_radiusSerIp", "wl_key1", "wla_wep_128_key4", "wl_tpscale", "wlg1_sectype"})
      set(key, text);
    const std::string block = call(show_wlan_variable);
    EXPECT_EQ(block.find("</script"), std::string::npos) << block;
    for (auto name : {"get_radiusSerIp", "wl_key1", "wep_128_key4_a", "wl_txctrl_web", "wlg1_sectype"}) {
      EXPECT_EQ(script_string_value(quoted_variable(block, name)), std::string(text)) << name << ": " << text;
    }
  }
  const std::string block = call(show_wlan_variable);
  // The radio flags follow the status files, ON for 2.4 GHz and OFF for 5 GHz, not the
  // configuration.
  EXPECT_EQ(quoted_variable(block, "endis_wl_radio") + quoted_variable(block, "endis_wla_radio"), "10");
  EXPECT_EQ(quoted_variable(block, "wla_get_channel"), "36") << "a radio that is off shows its set channel";
  EXPECT_NE(block.find("var hidden_dfs_channel=0;\n"), std::string::npos);
  EXPECT_EQ(quoted_variable(block, "wps_alert"), "0") << "the alert shows once";
  // The expected first and last variables fix the order of the block.
  EXPECT_TRUE(block.starts_with("var wl_txctrl_web=\"")) << block;
  EXPECT_TRUE(block.ends_with("var wla1_sectype=\"\";\n")) << block;
}

TEST_F(WirelessFunctionTest, RepeatingOn5GhzShowsAStandInForARadarChannel) {
  write("/tmp/WLAN_5G_status", "OFF\n");
  set("wla_hidden_channel", "100");
  set("wds_repeater_basic_a", "0");
  set("wla_wds_endis_fun", "1");
  // With the 5 GHz radio off, repeater WDS on and hidden channel 100, the expected channel depends
  // on the firmware region: "153" for NA, "44" for ww, and the configured "100" for GR.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"NA\n", "153"}, {"ww\n", "44"}, {"GR\n", "100"}};
  for (auto [region, channel] : cases) {
    write("/tmp/firmware_region", region);
    const std::string block = call(show_wlan_variable);
    EXPECT_EQ(quoted_variable(block, "wla_get_channel"), channel) << region;
    EXPECT_NE(block.find("var hidden_dfs_channel=1;\n"), std::string::npos);
  }
  write("/tmp/firmware_region", "NA\n");
  EXPECT_EQ(quoted_variable(call(show_wlan_variable), "wl_get_countryA"), "10");
  // check_dfs writes "1" and wla_get_channel writes "100", so together they read "1100".
  EXPECT_EQ(call(check_dfs) + call(wla_get_channel), "1100");
}

}  // namespace
}  // namespace orvik::template_
