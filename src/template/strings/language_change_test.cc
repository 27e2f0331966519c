/*
 * Tests how a chosen language is stored and applied. select_language records the selection, the
 * language to show and whether it is held in flash, and refuses unknown values with a welcome
 * result page. apply_regional_language_settings and change_multiPPPoE_status adjust PPPoE and
 * German flags by firmware region. change_language moves the GUI_Region settings along and
 * switches looked-up strings when the language is on the device. Each fixture test shares the
 * LanguageTest state of settings, request, console and simulated files, and seed and expect write
 * and check settings through it.
 */
#include "template/strings/language_change.h"

#include <gtest/gtest.h>

#include <map>

#include "core/text/status_files.h"
#include "template/strings/language.h"
#include "template/strings/language_test_support.h"
#include "template/strings/regional_defaults.h"

namespace orvik::template_ {
namespace {

using testing::LanguageTest;
using Settings = std::map<std::string, std::string>;

// The update hosts cannot be reached: the check fails as without a
// connection, and nothing can be downloaded.
const LanguageTableWork kOffline{
    [](std::string_view) { core::write_status_code(kLangStatusFile, 1); },
    [] { return false; },
};

class LanguageChangeTest : public LanguageTest {
 protected:
  // Writes every pair before the call under test; pairs not named keep whatever an earlier case or
  // the fixture left.
  void seed(const Settings& settings) const {
    for (const auto& [k, v] : settings) set(k, v);
  }
  // Checks every pair and streams the key, so a failing case shows which setting differed, not
  // only the two values.
  void expect(const Settings& settings) const {
    for (const auto& [k, v] : settings) EXPECT_EQ(setting(k), v) << k;
  }
};

TEST_F(LanguageChangeTest, SelectLanguageStoresTheChoiceAndTheLanguageToShow) {
  // With Russian first in the accepted languages, "Auto" keeps Language_Selection as "Auto" but
  // resolves New_Language to "Russian".
  core::request().accepted_language = "ru-RU,ru;q=0.9";
  struct Case {
    std::string_view value, selection, new_language, in_flash;
  } const cases[] = {
      {"German", "German", "German", "1"},
      {"Auto", "Auto", "Russian", "1"},
      {"French", "French", "French", "0"},
      {"Brazilian", "Brazilian", "Brazilian", "0"},
  };
  // Cases run in order on the same settings, so each case overwrites the three values the one
  // before set.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    EXPECT_TRUE(select_language(c.value));
    expect({{"Language_Selection", std::string(c.selection)},
            {"New_Language", std::string(c.new_language)},
            {"lang_in_flash", std::string(c.in_flash)}});
  }
  // A successful selection sets no result page; only a refused value does, as the next test
  // checks.
  EXPECT_FALSE(core::request().result_page.has_value());
}

TEST_F(LanguageChangeTest, SelectLanguageRefusesUnknownValues) {
  seed({{"Language_Selection", "German"}, {"New_Language", "German"}});
  // Wrong case ("german"), empty and a trailing space ("Auto ") are refused just like an unknown
  // name, so matching is exact.
  for (std::string_view value : {"Klingon", "german", "", "Auto "}) {
    EXPECT_FALSE(select_language(value));
  }
  // A refused value must not touch the stored selection or the language to show.
  expect({{"Language_Selection", "German"}, {"New_Language", "German"}});
  EXPECT_EQ(core::request().result_page, "welcomeok.htm");
  EXPECT_EQ(core::request().result_wait, "0");
  // One console line per refused value: four values give four lines, and the first names the value
  // it refused.
  EXPECT_EQ(console_lines().front(), "Invalid selected languge value:Klingon");
  EXPECT_EQ(console_lines().size(), 4u);
}

TEST_F(LanguageChangeTest, RegionalLanguageSettings) {
  struct Case {
    std::string_view name;
    std::string_view firmware_region;
    std::string_view language;
    Settings before, after;
  } const cases[] = {
      {"Japanese turns two-session PPPoE on", "WW", "Japanese",
       {{"jp_multiPPPoE", "0"}, {"change_to_German", "1"}},
       {{"jp_multiPPPoE", "1"}, {"change_to_German", "0"}}},
      {"leaving Japanese leaves two-session PPPoE", "", "English",
       {{"jp_multiPPPoE", "1"}, {"internet_ppp_type", "3"}, {"wan_proto", "mulpppoe1"}},
       {{"jp_multiPPPoE", "0"}, {"internet_ppp_type", "0"}, {"wan_proto", "pppoe"}}},
      {"another PPP type is kept", "WW", "English",
       {{"jp_multiPPPoE", "1"}, {"internet_ppp_type", "1"}, {"wan_proto", "mulpppoe1"}},
       {{"jp_multiPPPoE", "0"}, {"internet_ppp_type", "1"}, {"wan_proto", "mulpppoe1"}}},
      {"German", "GR", "German", {{"change_to_German", "0"}}, {{"change_to_German", "1"}}},
      {"Japanese firmware changes nothing", "JP", "German",
       {{"jp_multiPPPoE", "1"}, {"internet_ppp_type", "3"}, {"change_to_German", "0"}},
       {{"jp_multiPPPoE", "1"}, {"internet_ppp_type", "3"}, {"change_to_German", "0"}}},
  };
  // Settings carry over between cases, so each case's before map seeds every value its after map
  // checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // The region file is rewritten for each case. The second case uses an empty region and still
    // resets PPPoE: internet_ppp_type 3 with wan_proto mulpppoe1 becomes 0 and pppoe, while type 1
    // in the third case keeps mulpppoe1.
    write("/tmp/firmware_region", c.firmware_region);
    seed(c.before);
    apply_regional_language_settings(c.language);
    expect(c.after);
  }
}

TEST_F(LanguageChangeTest, ChangeMultiPppoeStatusResetsTheLanguageStatus) {
  core::write_status_code(kLangStatusFile, 4);
  seed({{"jp_multiPPPoE", "0"}});
  // Setting Japanese turns jp_multiPPPoE from "0" to "1" and also resets the language status file
  // from 4 to 0.
  change_multiPPPoE_status("Japanese");
  expect({{"jp_multiPPPoE", "1"}});
  EXPECT_EQ(core::read_status_code(kLangStatusFile), 0);
}

// The built-in files are in place and init_page_language loads the English strings first, so the
// later lookup of "hello" shows the switch to German.
TEST_F(LanguageChangeTest, ChangeToALanguageOnTheDeviceSwitchesTheStrings) {
  write_builtin_files();
  seed({{"GUI_Region", "English"}, {"New_Language", "German"}});
  core::write_status_code(kLangStatusFile, 4);
  ASSERT_TRUE(init_page_language());

  // GUI_Region2 receives the old GUI_Region (English), GUI_Region_New the new one, and the status
  // goes from 4 to 0.
  EXPECT_TRUE(change_language(kOffline));
  expect({{"GUI_Region", "German"}, {"GUI_Region2", "English"}, {"GUI_Region_New", "German"},
          {"Language_Selection", "German"}, {"change_to_German", "1"}});
  EXPECT_EQ(core::read_status_code(kLangStatusFile), 0);
  EXPECT_EQ(lookup_text("hello"), "Hallo");
}

// Korean has no built-in file; offline the download fails, so GUI_Region and the German strings
// stay while GUI_Region_New still records Korean.
TEST_F(LanguageChangeTest, ChangeToALanguageNeedingADownloadKeepsTheShownOne) {
  write_builtin_files();
  seed({{"GUI_Region", "German"}, {"New_Language", "Korean"}});
  ASSERT_TRUE(init_page_language());

  EXPECT_FALSE(change_language(kOffline));
  // GUI_Region2 is set to the shown language (German), not to the language that failed.
  expect({{"GUI_Region", "German"}, {"GUI_Region2", "German"}, {"GUI_Region_New", "Korean"}});
  EXPECT_EQ(lookup_text("hello"), "Hallo");
}

TEST_F(LanguageChangeTest, ChangeWithoutANewLanguageDoesNothing) {
  // An empty New_Language makes both calls return false without touching any setting or writing to
  // the console.
  seed({{"GUI_Region", "German"}, {"New_Language", ""}, {"GUI_Region2", "Russian"}});
  EXPECT_FALSE(apply_language_change(kOffline));
  EXPECT_FALSE(change_language(kOffline));
  expect({{"GUI_Region", "German"}, {"GUI_Region2", "Russian"}});
  EXPECT_TRUE(console_lines().empty());
}

// Rows are tried in order with the firmware region and the GUI language. Lower-case "ww" and "us"
// still match, and Chinese gives "11" under both "ww" and "AU" while "AU" with English gives "2",
// so the Chinese row comes first.
TEST(RegionalDefaults, FirstMatchingRowWins) {
  struct Case {
    std::string_view region, gui_region;
    std::string_view country;  // "" when no row applies
  } const cases[] = {
      {"GR", "English", "4"},  {"WW", "German", "4"},   {"ww", "Chinese", "11"}, {"AU", "Chinese", "11"},
      {"AU", "English", "2"},  {"WW", "Russian", "19"}, {"RU", "German", "19"},  {"WW", "Japanese", "6"},
      {"WW", "Korean", "7"},   {"WW", "English", "4"},  {"NA", "German", "10"},  {"us", "", "10"},
      {"CA", "French", "3"},   {"BZ", "", "9"},         {"IN", "", "12"},        {"PR", "", "11"},
      {"XX", "German", ""},    {"GR", "", "4"},
  };
  for (const Case& c : cases) {
    const RegionalDefaultRow* row = find_regional_default(c.region, c.gui_region);
    // A null row is compared as an empty country, which the "XX"/German case expects.
    EXPECT_EQ(row ? row->country : std::string_view{}, c.country) << c.region << "/" << c.gui_region;
  }
}

// wl_apply_flag "1" keeps the wireless country at "0" even where the NA row applies, while the
// time settings still change and syslog and crond are restarted. schedule_apply_flag "1" keeps
// time_zone at GMT-0 while the Russian row sets the wireless country to "19".
TEST_F(LanguageChangeTest, RegionalDefaultsRespectCompletedSetups) {
  struct Case {
    std::string_view name, firmware_region, gui_region, wl_apply_flag, schedule_apply_flag;
    Settings after;
    std::vector<std::string> commands;
  } const cases[] = {
      {"NA with wireless set up keeps the country", "NA", "English", "1", "0",
       {{"wl_country", "0"}, {"wla_country", "0"}, {"time_zone", "GMT+8"}, {"ntp_server", "GMT+8"},
        {"ntpserver_select", "GMT+8"}, {"email_ntpserver", "GMT+8"}, {"ntp_hidden_select", "4"}},
       {"shell\t/usr/sbin/syslog-svc restart", "shell\tkillall -9 crond",
        "shell\tcrond -c /tmp/etc/crontabs -T GMT+8"}},
      {"Russian on WW firmware", "", "Russian", "0", "1",
       {{"wl_country", "19"}, {"wla_country", "19"}, {"wla_simple_mode", "8"}, {"time_zone", "GMT-0"}},
       {}},
      {"unknown region changes nothing", "XX", "German", "0", "0",
       {{"wl_country", "0"}, {"time_zone", "GMT-0"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // The command log is removed for each case, so commands() holds only the commands this case
    // ran.
    std::filesystem::remove(host("/sim/commands.log"));
    write("/tmp/firmware_region", c.firmware_region);
    seed({{"GUI_Region", std::string(c.gui_region)}, {"wl_apply_flag", std::string(c.wl_apply_flag)},
          {"schedule_apply_flag", std::string(c.schedule_apply_flag)}, {"wl_country", "0"},
          {"wla_country", "0"}, {"wla_simple_mode", "9"}, {"time_zone", "GMT-0"}, {"ntp_server", "GMT-0"},
          {"ntpserver_select", "GMT-0"}, {"email_ntpserver", "GMT-0"}, {"ntp_hidden_select", "18"}});
    apply_regional_defaults();
    expect(c.after);
    // The second and third cases expect no commands at all, so the restarts come only with a
    // changed time zone.
    EXPECT_EQ(commands(), c.commands);
  }
}

}  // namespace
}  // namespace orvik::template_
