/*
 * Checks that update_wps_availability writes "1" or "0" to endis_wl_wps and endis_wla_wps from
 * each band's own settings. A single table-driven test brings every key a row may touch back to a
 * baseline that may offer WPS. It then applies the row's overrides, writes both radio status
 * files, runs the update and compares both stored results. So each row shows that a rule refuses
 * its own band and leaves the other band alone.
 */
#include "apply/wireless/wps_availability.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/config.h"
#include "template/strings/language_test_support.h"

namespace orvik::apply {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

class WpsAvailability : public template_::testing::LanguageTest {};

// Each case starts from a band that may offer WPS (WPA2, SSID shown, no
// access list, no WDS) and changes what the row names.
TEST_F(WpsAvailability, EachRuleRefusesItsOwnBandOnly) {
  struct Row {
    const char* why;
    Settings settings;
    const char* radio_2g;  // status file contents, empty: radio off
    bool usable_24;
    bool usable_5;
  };
  // The empty wla_acl count still refuses 5 GHz, because an unset count counts as an empty list.
  // The WDS rows show that the 2.4 GHz status text matters: "Up" counts as on and "OFF" as off.
  const Row rows[] = {
      {"plain settings", {}, "ON", true, true},
      {"access list on and empty", {{"wl_access_ctrl_on", "1"}, {"wl_acl_num", "0"}}, "ON", false, true},
      {"access list on, count unset", {{"wla_access_ctrl_on", "1"}}, "ON", true, false},
      {"access list on with a device", {{"wl_access_ctrl_on", "1"}, {"wl_acl_num", "2"}}, "ON", true, true},
      {"WEP", {{"wl_sectype", "2"}}, "ON", false, true},
      {"WPA-PSK alone", {{"wla_sectype", "3"}}, "ON", true, false},
      {"enterprise", {{"wl_sectype", "6"}}, "ON", false, true},
      {"mixed WPA", {{"wl_sectype", "5"}}, "ON", true, true},
      {"hidden SSID", {{"endis_ssid_broadcast", "0"}}, "ON", false, true},
      {"hidden 5 GHz SSID", {{"wla_endis_ssid_broadcast", "0"}}, "ON", true, false},
      {"WDS on a radio that is on", {{"wds_endis_fun", "1"}}, "Up", false, true},
      {"WDS on a radio that is off", {{"wds_endis_fun", "1"}}, "OFF", true, true},
  };
  for (const Row& row : rows) {
    // Clearing every key a row may set keeps one row's settings from leaking into the next.
    // wl_acl_num is shared by both bands, so it is cleared as well.
    for (const char* key : {"wl_access_ctrl_on", "wla_access_ctrl_on", "wl_acl_num", "wds_endis_fun",
                            "wla_wds_endis_fun", "endis_ssid_broadcast", "wla_endis_ssid_broadcast"})
      core::config_set(key, "");
    // Sectype 4 matches none of the refusing values (2, 3 and 6), so the baseline band may offer
    // WPS.
    core::config_set("wl_sectype", "4");
    core::config_set("wla_sectype", "4");
    for (const auto& [key, value] : row.settings) core::config_set(key, value);
    write("/tmp/WLAN_2G_status", row.radio_2g);
    // The 5 GHz radio stays on in every row, and its WDS key stays empty, so only the 2.4 GHz
    // radio status varies.
    write("/tmp/WLAN_5G_status", "ON");

    update_wps_availability();
    EXPECT_EQ(core::config_get("endis_wl_wps"), row.usable_24 ? "1" : "0") << row.why;
    EXPECT_EQ(core::config_get("endis_wla_wps"), row.usable_5 ? "1" : "0") << row.why;
  }
}

}  // namespace
}  // namespace orvik::apply
