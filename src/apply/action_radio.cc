// Radio actions: the wireless restart, the on/off schedule, access-list
// removals and WPS.
#include <array>
#include <string>

#include "apply/action_commands.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"

#include <unistd.h>

namespace orvik::apply {
namespace {

// Waited after the keep-alive program and before the wlan down/up cycle of the wireless restart;
// kRadioUpSeconds is waited after that cycle, before the schedule is reapplied.
constexpr unsigned kRadioSettleSeconds = 15;
constexpr unsigned kRadioUpSeconds = 2;
// action_acl_remove maps this through host_path to test that the file exists, and deletes it after
// both iwpriv calls.
constexpr std::string_view kAclFile = "/tmp/Aclmacaddr";

bool setting_is(std::string_view key, std::string_view value) { return core::config_match(key, value); }

// Only ap_mode decides: "1" picks radio-sched, and any other value, empty included, picks
// sched-svc.
void schedule_program() {
  core::run_shell(setting_is("ap_mode", "1") ? "/sbin/radio-sched > /dev/console"
                                             : "/sbin/sched-svc > /dev/console");
}

// Each row names the settings that radio_schedule_apply reads for one band; mode is the band
// argument handed to the status program and to wlan schedule.
struct Band {
  std::string_view radio_key;     // endis_wl_radio
  std::string_view enable_key;    // wladv_schedule_enable
  std::string_view list_key;      // wireless_time_schedule1
  std::string_view onoff_key;     // wlg_onoff_sched
  std::string_view mode;          // 11g
};
constexpr std::array<Band, 2> kBands{{
    {"endis_wl_radio", "wladv_schedule_enable", "wireless_time_schedule1", "wlg_onoff_sched", "11g"},
    {"endis_wla_radio", "wladv_schedule_enable_a", "wireless_time_schedule_a1", "wla_onoff_sched", "11a"},
}};

// With mode "11a" and off true, this runs radio-sched-status 11a and then "wlan schedule 11a off >
// /dev/console".
void schedule_status(std::string_view mode, bool off) {
  service("/usr/sbin/radio-sched-status", mode);
  core::run_shell("wlan schedule " + std::string(mode) + (off ? " off" : " on") + " > /dev/console");
}

}  // namespace

void radio_schedule_apply(bool compare_with_before) {
  // The on/off flags are captured before schedule_program runs, so the comparison below uses the
  // values from before that program.
  std::array<bool, kBands.size()> was_off{};
  for (std::size_t i = 0; i < kBands.size(); ++i) was_off[i] = setting_is(kBands[i].onoff_key, "1");
  schedule_program();
  for (std::size_t i = 0; i < kBands.size(); ++i) {
    const Band& band = kBands[i];
    // A band whose radio setting is not "1" gets no command, and its flags stay untouched.
    if (!setting_is(band.radio_key, "1")) continue;
    if (!compare_with_before) {
      if (setting_is(band.enable_key, "1")) schedule_status(band.mode, setting_is(band.onoff_key, "1"));
      continue;
    }
    // With comparison on, a disabled schedule clears the flag to "0", and an enabled one with an
    // empty list sends nothing. A flag of "0" before and "1" now gives off; "1" both times gives
    // on.
    if (!setting_is(band.enable_key, "1")) {
      core::config_set(band.onoff_key, "0");
    } else if (!core::config_get(band.list_key).empty()) {
      // Off only when the schedule has just turned this radio off.
      schedule_status(band.mode, setting_is(band.onoff_key, "1") && !was_off[i]);
    }
  }
}

// Any mode other than the three listed does nothing.
void action_wps(const ApplyState& state) {
  switch (state.parameters.wps_mode) {
    case kWpsPushButton:
      platform::console("cmd_wps, before system.");
      core::run_shell("wlan wps --pbc_start >/dev/console");
      platform::console("cmd_wps, push button.");
      break;
    case kWpsClientPin: {
      // The pin goes through argv, so wlan receives it as one argument with no shell parsing.
      const std::string pin = core::read_first_line("/tmp/wps_client_pin");
      const std::array<std::string_view, 4> argv{"/sbin/wlan", "wps", "--client_pin", pin};
      core::run_argv("/dev/console", 0, argv);
      platform::console("cmd_wps, pin num");
      break;
    }
    case kWpsCancel:
      core::run_shell("wlan wps --wps_stop >/dev/console");
      platform::console("cmd_wps, cancle");
      break;
    default:
      break;
  }
}

void action_wireless_restart(const ApplyState& state) {
  service("/usr/sbin/wlan", "updateconf");
  // If either band's WPS setting is "0", WPS is stopped; a copy of the state carries the cancel
  // mode, so the caller's wps_mode is left as it was.
  if (setting_is("endis_wla_wps", "0") || setting_is("endis_wl_wps", "0")) {
    ApplyState cancel = state;
    cancel.parameters.wps_mode = kWpsCancel;
    action_wps(cancel);
  }
  core::config_set("config_timestamp", std::to_string(platform::now()));
  service("/usr/sbin/ext-keepalive");
  platform::sleep_seconds(kRadioSettleSeconds);
  core::run_shell("wlan down >/dev/console;wlan up >/dev/console;");
  platform::sleep_seconds(kRadioUpSeconds);
  radio_schedule_apply(true);
}

void action_radio_schedule(const ApplyState&) { radio_schedule_apply(false); }

// Returns without any command when host_path gives no path or the file is absent, so an idle run
// of this step records nothing.
void action_acl_remove(const ApplyState&) {
  const std::string path = platform::host_path(kAclFile);
  if (path.empty() || ::access(path.c_str(), F_OK) != 0) return;
  const std::string line = core::read_first_line(kAclFile);
  // The MAC list is the first line from its first blank on, blank included; a line without a blank
  // yields an empty list.
  const auto blank = line.find(' ');
  const std::string_view macs =
      blank == std::string::npos ? std::string_view() : std::string_view(line).substr(blank);
  const std::string ifname(core::config_get("wl_ifname"));
  const std::array<std::string_view, 5> del{"/usr/sbin/iwpriv", ifname, "delmac", macs,
                                            "00:00:00:00:00:00"};
  core::run_argv("", 0, del);
  const std::array<std::string_view, 4> kick{"/usr/sbin/iwpriv", ifname, "kickmac", macs};
  core::run_argv("", 0, kick);
  // The file is deleted after both calls, so a later run finds nothing to remove.
  remove_device_file(kAclFile);
}

}  // namespace orvik::apply
