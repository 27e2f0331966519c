// Regional settings that follow the page language: the multi-session PPPoE
// and German switches kept with the language, and the wireless region and
// time zone defaults applied after a language table was uploaded.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvik::template_ {

// The firmware's region code: first line of /tmp/firmware_region, "WW" when empty.
std::string firmware_region();

// Applies the switches that belong to choosing `language`: `jp_multiPPPoE`
// (and leaving two-session PPPoE when Japanese is left), `change_to_German`.
// Nothing changes on firmware of the region "JP".
void apply_regional_language_settings(std::string_view language);

struct RegionalDefaultRow {
  std::array<std::string_view, 2> regions;           // match on their own
  std::string_view language;                          // `GUI_Region` that also matches...
  std::array<std::string_view, 2> language_regions;  // ...on firmware of these regions
  std::string_view country;                           // wl_country and wla_country
  std::string_view wla_simple_mode;                   // "" leaves it alone
  std::string_view time_zone;
  std::string_view ntp_select;                        // ntp_hidden_select
};

inline constexpr std::array<RegionalDefaultRow, 11> kRegionalDefaults{{
    {{"GR", ""}, "German", {"WW", ""}, "4", "", "GMT-1", "19"},
    {{"PR", ""}, "Chinese", {"WW", "AU"}, "11", "", "GMT-8", "33"},
    {{"RU", ""}, "Russian", {"WW", ""}, "19", "8", "GMT-4", "27"},
    {{"JP", ""}, "Japanese", {"WW", ""}, "6", "", "GMT-9", "35"},
    {{"KO", ""}, "Korean", {"WW", ""}, "7", "", "GMT-9", "35"},
    {{"WW", ""}, "", {"", ""}, "4", "", "GMT-0", "18"},
    {{"NA", "US"}, "", {"", ""}, "10", "", "GMT+8", "4"},
    {{"CA", ""}, "", {"", ""}, "3", "", "GMT+5", "10"},
    {{"BZ", ""}, "", {"", ""}, "9", "", "GMT+3", "14"},
    {{"IN", ""}, "", {"", ""}, "12", "", "GMT-5:30", "30"},
    {{"AU", ""}, "", {"", ""}, "2", "", "GMT-10", "37"},
}};

// The first row for the firmware region (case ignored) and the shown
// language; null when the region has none.
const RegionalDefaultRow* find_regional_default(std::string_view region, std::string_view gui_region);

// After a switch to an uploaded language table: sets the wireless region
// (unless the wireless setup was completed, `wl_apply_flag` "1") and the time
// zone with the services that use it (unless the schedule was set up,
// `schedule_apply_flag` "1") for the firmware region and `GUI_Region`.
void apply_regional_defaults();

}  // namespace orvik::template_
