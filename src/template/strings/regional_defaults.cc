/*
 * Keeps region-bound settings in step with the chosen page language and applies per-region
 * defaults. apply_regional_language_settings flips the Japanese multi-PPPoE and German switches.
 * apply_regional_defaults finds the first row of kRegionalDefaults that matches the firmware
 * region and `GUI_Region`. It writes that row's wireless and time-zone values, commits them, and
 * restarts syslog and crond when the time zone was written.
 */
#include "template/strings/regional_defaults.h"

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "template/strings/language_table.h"

namespace orvik::template_ {

std::string firmware_region() {
  std::string region = core::read_first_line("/tmp/firmware_region");
  return region.empty() ? std::string("WW") : region;
}

void apply_regional_language_settings(std::string_view language) {
  // On JP firmware neither switch is touched, whatever language is chosen.
  if (firmware_region() == "JP") return;
  if (language == "Japanese") {
    core::config_set("jp_multiPPPoE", "1");
  } else if (core::config_match("jp_multiPPPoE", "1")) {
    // Two-session PPPoE is offered in Japanese only.
    core::config_set("jp_multiPPPoE", "0");
    // Only the PPP type "3" is reset, and then `wan_proto` "mulpppoe1" falls back to "pppoe";
    // other values are kept.
    if (core::config_match("internet_ppp_type", "3")) {
      core::config_set("internet_ppp_type", "0");
      if (core::config_match("wan_proto", "mulpppoe1")) core::config_set("wan_proto", "pppoe");
    }
  }
  if (language == "German") {
    core::config_set("change_to_German", "1");
  } else if (core::config_match("change_to_German", "1")) {
    core::config_set("change_to_German", "0");
  }
}

const RegionalDefaultRow* find_regional_default(std::string_view region, std::string_view gui_region) {
  // Empty slots never match, and the region is compared without regard to case.
  auto listed = [region](const std::array<std::string_view, 2>& list) {
    for (std::string_view r : list) {
      if (!r.empty() && equals_ignoring_case(r, region)) return true;
    }
    return false;
  };
  // The first match wins, so row order matters: on WW firmware with `GUI_Region` "German", the GR
  // row matches through its language regions before the WW row is reached. On AU firmware with
  // "Chinese", the PR row wins over the AU row.
  for (const RegionalDefaultRow& row : kRegionalDefaults) {
    if (listed(row.regions)) return &row;
    // The emptiness check stops rows without a language from matching an empty `GUI_Region`.
    if (!row.language.empty() && row.language == gui_region && listed(row.language_regions)) return &row;
  }
  return nullptr;
}

void apply_regional_defaults() {
  std::string region = firmware_region();
  std::string gui_region(core::config_get("GUI_Region"));
  const RegionalDefaultRow* row = find_regional_default(region, gui_region);
  // A region with no row, such as an unknown code, changes nothing.
  if (row == nullptr) return;

  // A flag of "1" means that part was already set up, so its values are left alone.
  bool wireless = !core::config_match("wl_apply_flag", "1");
  bool time_zone = !core::config_match("schedule_apply_flag", "1");
  if (wireless) {
    core::config_set("wl_country", row->country);
    core::config_set("wla_country", row->country);
    if (!row->wla_simple_mode.empty()) core::config_set("wla_simple_mode", row->wla_simple_mode);
  }
  if (time_zone) {
    // All four keys get the same time-zone text as the row.
    for (std::string_view key : {"ntp_server", "ntpserver_select", "time_zone", "email_ntpserver"}) {
      core::config_set(key, row->time_zone);
    }
    core::config_set("ntp_hidden_select", row->ntp_select);
  }
  // With both parts skipped, nothing is committed and no service restarts.
  if (!wireless && !time_zone) return;
  // The settings are committed before the services restart.
  core::config_commit();
  if (time_zone) {
    core::run_shell("/usr/sbin/syslog-svc restart");
    // crond is killed and started anew with the row's zone, for example "crond -c
    // /tmp/etc/crontabs -T GMT-8" for the PR row.
    core::run_shell("killall -9 crond");
    std::string crond = "crond -c /tmp/etc/crontabs -T ";
    crond += row->time_zone;  // a constant of the table, never a request value
    core::run_shell(crond);
  }
}

}  // namespace orvik::template_
