/*
 * Holds the fixed table of device actions and runs the ones a submission raised. run_apply_actions
 * writes "0" into the progress marker named after the stored form token and forks. The child
 * builds the ApplyState, walks kOrder calling each raised step, commits the store once, writes "1"
 * and exits. Each step is a plain function or capture-less lambda over ApplyState, most of them
 * built on service(), which turns a program and a verb into a console-redirected shell line. Only
 * a step's position in kOrder decides when it runs, never the order in which the form raised it.
 */
#include "apply/action_runner.h"

#include <array>
#include <unistd.h>

#include "apply/action_commands.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "maint/firmware_writer.h"
#include "maint/language_online.h"
#include "maint/online_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "storage/storage_forms.h"
#include "template/form_token.h"
#include "template/strings/language_change.h"

namespace orvik::apply {
namespace {

// Joined in front of the token to form the marker path; its 5 characters leave room for at most 26
// characters of token under the 31-character cut.
constexpr std::string_view kMarkerDir = "/tmp/";

void shell(std::string_view line) { core::run_shell(line); }
bool setting_is(std::string_view key, std::string_view value) { return core::config_match(key, value); }

// Used by actions 22 and 27 and called from action 28; runs the same four programs in the same
// sequence each time.
void share_services(const ApplyState&) {
  service("/usr/sbin/smb-config", "noauto");
  service("/usr/sbin/ftp-svc", "restart");
  service("/usr/sbin/media-svc", "restart");
  service("/usr/sbin/afp-config");
}

// reservation_apply is set to "0" and a second passes first; the firewall script is stopped before
// hosts-writer and the LAN restart, and started again right after them.
void lan_restart(const ApplyState&) {
  core::write_text_file("0", "/tmp/reservation_apply");
  platform::sleep_seconds(1);
  core::run_cgi_script("system", "firewall.sh", "stop");
  service("/usr/sbin/hosts-writer");
  service("/usr/sbin/lan-svc", "restart");
  core::run_cgi_script("system", "firewall.sh", "start");
  service("/usr/sbin/smb-config");
  shell("/etc/init.d/openvpn restart");
  service("/usr/sbin/media-svc", "start");
  service("/usr/sbin/afp-config");
}

void network_shares(const ApplyState&) {
  // TODO(storage): the share daemons may be refined by the storage settings.
  if (setting_is("usb_enableNet", "0")) {
    shell("/usr/bin/killall smbd > /dev/console");
    shell("/usr/bin/killall nmbd > /dev/console");
    return;
  }
  // A device-name change kills the four daemons and starts avahi-daemon again from its config file
  // before smb-config and afp-config run.
  if (setting_is("usb_device_name_change", "1")) {
    for (std::string_view daemon : {"afpd", "smbd", "nmbd", "avahi-daemon"})
      shell("/usr/bin/killall " + std::string(daemon) + " > /dev/console");
    shell("/usr/sbin/avahi-daemon -f /etc/avahi/avahi-daemon.conf -D > /dev/console");
  }
  service("/usr/sbin/smb-config");
  service("/usr/sbin/afp-config");
}

void ipv6_restart(const ApplyState&) {
  constexpr std::string_view kAutoOutput = "/tmp/ipv6_auto_output";
  // This is the same file that ipv6_detect fills with "Detecting..."; it is deleted before the
  // restart.
  if (platform::exists(kAutoOutput)) {
    const std::array<std::string_view, 2> argv{"/bin/rm", kAutoOutput};
    core::run_argv("", 0, argv);
  }
  shell("/usr/bin/killall ipv6-svc > /dev/console");
  service("/usr/sbin/ipv6-svc", "restart");
}

void ipv6_detect(const ApplyState&) {
  core::write_text_file("Detecting...", "/tmp/ipv6_auto_output");
  shell("/usr/bin/killall ipv6-svc > /dev/console");
  service("/usr/sbin/ipv6-svc", "restart");
  // Pauses two seconds after the restart before the runner moves on to the next raised step.
  platform::sleep_seconds(2);
}

void background_ping(std::string_view output) {
  // The trailing & puts the ping in the background, so the step returns at once; with
  // "/tmp/ping_result" the line is "ping -c 4 <host> > /tmp/ping_result &".
  shell("ping -c 4 " + std::string(kMakerWebHost) + " > " + std::string(output) + " &");
}

void bridge_mode(const ApplyState&) {
  service("/usr/sbin/wlan", "updateconf");
  // Both values are forced to "0" and "3", and dns-intercept runs, only when at least one differs;
  // with "0" and "3" already stored the block is skipped.
  if (setting_is("dns_hijack", "1") || !setting_is("hijack_process", "3")) {
    core::config_set("dns_hijack", "0");
    core::config_set("hijack_process", "3");
    service("/usr/sbin/dns-intercept");
  }
  service("/usr/sbin/mode-apply", "brmode");
}

// Each raised id runs at its place here. Ids 22 and 27 map to the same function, and 14 starts
// ipmac-bind unconditionally while 12 first checks ipmac_binding_on.
constexpr std::array kOrder{
    ApplyAction{71, [](const ApplyState&) { maint::check_for_new_firmware(false); }},
    ApplyAction{69, [](const ApplyState&) { maint::download_new_firmware(); }},
    ApplyAction{70, [](const ApplyState&) { maint::write_downloaded_image(); }},
    ApplyAction{42, [](const ApplyState&) { service("/usr/sbin/cron-svc", "restart"); }},
    ApplyAction{40, [](const ApplyState&) { service("/usr/sbin/syslog-svc", "restart"); }},
    ApplyAction{41, [](const ApplyState&) { service("/usr/sbin/log-mailer"); }},
    ApplyAction{13, lan_restart},
    ApplyAction{1, [](const ApplyState&) { service("/usr/sbin/wan-svc", "restart"); }},
    ApplyAction{43, action_hijack_wan},
    ApplyAction{36, [](const ApplyState&) { service("/usr/sbin/firewall-svc", "start"); }},
    ApplyAction{37,
                [](const ApplyState&) {
                  // dnsmasq receives SIGALRM first, then SIGHUP.
                  shell("/usr/bin/killall -SIGALRM dnsmasq");
                  shell("/usr/bin/killall -SIGHUP dnsmasq");
                }},
    ApplyAction{68,
                [](const ApplyState&) {
                  template_::change_language(maint::language_table_work());
                  // The language change is committed at once rather than left to the commit after
                  // the last action.
                  core::config_commit();
                }},
    ApplyAction{6, [](const ApplyState&) { service("/usr/sbin/upnp-svc", "restart"); }},
    ApplyAction{14, [](const ApplyState&) { service("/usr/sbin/ipmac-bind", "start"); }},
    ApplyAction{12,
                [](const ApplyState&) {
                  if (setting_is("ipmac_binding_on", "1")) service("/usr/sbin/ipmac-bind", "start");
                }},
    ApplyAction{4,
                [](const ApplyState&) {
                  core::run_cgi_script("system", "firewall_function.sh", "blk_sched restart");
                }},
    ApplyAction{2, [](const ApplyState&) { core::run_cgi_script("system", "firewall.sh", "restart"); }},
    ApplyAction{3, [](const ApplyState&) { service("/usr/sbin/firewall-svc", "-6 restart"); }},
    ApplyAction{16, action_wireless_restart},
    ApplyAction{49, [](const ApplyState&) { service("/sbin/sched-svc"); }},
    ApplyAction{45, action_acl_remove},
    ApplyAction{9, action_factory_reset},
    ApplyAction{10, action_reboot},
    ApplyAction{5, action_connect},
    ApplyAction{17, action_wps},
    ApplyAction{48, action_radio_schedule},
    ApplyAction{20, [](const ApplyState&) { service("/usr/sbin/mode-apply", "email_ntp"); }},
    ApplyAction{18, [](const ApplyState&) { service("/usr/sbin/ddns-svc", "restart"); }},
    ApplyAction{19, action_ddns_register},
    ApplyAction{11,
                [](const ApplyState&) {
                  service("/usr/sbin/route-svc", "stop");
                  // ripd gets SIGINT between the stop and the restart of route-svc, and it is
                  // started again last.
                  shell("/usr/bin/killall -SIGINT ripd");
                  service("/usr/sbin/route-svc", "restart");
                  shell("/usr/sbin/ripd");
                }},
    ApplyAction{8,
                [](const ApplyState&) {
                  service("/usr/sbin/usage-report-svc",
                          setting_is("agree_collect_TC", "1") ? "boot manully" : "disable");
                }},
    ApplyAction{22, share_services},
    ApplyAction{23, [](const ApplyState& state) { storage::remove_disks(state.parameters.disk_remove_list); }},
    ApplyAction{25,
                [](const ApplyState&) {
                  service("/usr/sbin/media-svc", "start");
                  service("/usr/sbin/afp-config");
                }},
    ApplyAction{26, [](const ApplyState&) { service("/usr/sbin/media-svc", "restart"); }},
    ApplyAction{29, network_shares},
    ApplyAction{27, share_services},
    ApplyAction{28,
                [](const ApplyState& state) {
                  storage::delete_approved_device(state.parameters.approved_delete_index);
                  // After the device is deleted, the share programs run again only while
                  // usb_enableUSB is "1".
                  if (setting_is("usb_enableUSB", "1")) share_services(state);
                }},
    ApplyAction{24, [](const ApplyState&) { service("/usr/sbin/ftp-svc", "start"); }},
    ApplyAction{30, [](const ApplyState&) { service("/usr/sbin/media-remote-ctl"); }},
    ApplyAction{31,
                [](const ApplyState&) {
                  service("/usr/sbin/sipalg-svc");
                  service("/usr/sbin/igmp-svc", "stop");
                  service("/usr/sbin/igmp-svc", "start");
                }},
    ApplyAction{32, [](const ApplyState&) { service("/usr/sbin/traffic-meter-svc", "config_update"); }},
    ApplyAction{33, [](const ApplyState&) { service("/usr/sbin/traffic-meter-svc", "restart_counter"); }},
    ApplyAction{38, ipv6_restart},
    ApplyAction{39, ipv6_detect},
    ApplyAction{47,
                [](const ApplyState&) {
                  service("/usr/sbin/wlan", "updateconf");
                  service("/usr/sbin/dns-intercept");
                  service("/usr/sbin/mode-apply", "apmode");
                  background_ping("/tmp/ping_result");
                }},
    ApplyAction{65, action_mode_switch},
    ApplyAction{15, bridge_mode},
    ApplyAction{51,
                [](const ApplyState& state) {
                  // Only a value starting with '0' switches coexistence on; an empty value starts
                  // with nothing and takes the off branch.
                  shell(state.parameters.coexist_2g.starts_with('0')
                            ? "wlan radio 11g --coext on >/dev/console"
                            : "wlan radio 11g --coext off >/dev/console");
                }},
    ApplyAction{55,
                [](const ApplyState& state) {
                  // A leading '0' gives "disablecoext 0"; any other value, empty included, gives
                  // "disablecoext 1".
                  shell(state.parameters.coexist_5g.starts_with('0') ? "iwpriv ath0 disablecoext 0"
                                                                     : "iwpriv ath0 disablecoext 1");
                }},
    ApplyAction{52,
                [](const ApplyState&) {
                  service("/usr/sbin/wlan", "updateconf");
                  service("/usr/sbin/wlan", "down");
                  service("/usr/sbin/wlan", "up");
                }},
    ApplyAction{53, [](const ApplyState&) { connection_test(false, true, false); }},
    ApplyAction{54, [](const ApplyState&) { connection_test(true, false, true); }},
    ApplyAction{57, action_led},
    ApplyAction{59,
                [](const ApplyState&) {
                  shell(setting_is("vpn_enable", "1") ? "/etc/init.d/openvpn restart"
                                                      : "/etc/init.d/openvpn stop");
                }},
    ApplyAction{60, [](const ApplyState&) { service("/usr/sbin/vpn-bundle-maker"); }},
    ApplyAction{61, [](const ApplyState&) { service("/usr/sbin/vpn-client-ctl", "reconnect"); }},
    ApplyAction{62, [](const ApplyState&) { service("/usr/sbin/vpn-client-ctl", "connect"); }},
    ApplyAction{63, [](const ApplyState&) { service("/usr/sbin/vpn-client-ctl", "disconnect"); }},
    ApplyAction{64, [](const ApplyState&) { service("/usr/sbin/mode-apply", "vlan_iptv"); }},
    ApplyAction{58,
                [](const ApplyState&) {
                  platform::console("start to collect console log");
                  core::write_text_file("1", "/tmp/collect_debug");
                  // TODO(debug logs): the collection program's own work.
                  service("/usr/sbin/console-log-collect");
                }},
    ApplyAction{66, action_device_name},
    ApplyAction{72, action_bandwidth},
};

}  // namespace

// Builds "program verb > /dev/console" and drops the blank when the verb is empty. For example,
// ("/usr/sbin/ftp-svc", "restart") gives "/usr/sbin/ftp-svc restart > /dev/console". The verb
// enters the shell line unquoted, so "-6 restart" reaches the program as two arguments.
void service(std::string_view program, std::string_view verb) {
  std::string line(program);
  if (!verb.empty()) {
    line += ' ';
    line += verb;
  }
  line += " > /dev/console";
  core::run_shell(line);
}

void remove_device_file(std::string_view device_path) {
  // When the mapped path is empty, nothing is removed; the unlink result is not checked, so a
  // missing file goes unnoticed.
  const std::string path = platform::host_path(device_path);
  if (!path.empty()) ::unlink(path.c_str());
}

std::span<const ApplyAction> action_order() { return kOrder; }

std::string progress_marker_path() {
  // The token is read cut to 31 characters and must pass is_token_form, or else no marker is used.
  // The joined path is cut to 31 again, so a 30-character token keeps only its first 26
  // characters.
  const std::string token = core::config_get_cut(template_::kLastTokenKey, kMarkerPathMax);
  if (!template_::is_token_form(token)) return {};
  std::string path = std::string(kMarkerDir) + token;
  if (path.size() > kMarkerPathMax) path.resize(kMarkerPathMax);
  return path;
}

void run_raised_actions(const ApplyState& state) {
  // Iterating kOrder rather than the raised ids makes the table decide the order; a step that
  // exits, such as a reboot, ends the loop there.
  for (const ApplyAction& action : kOrder)
    if (state.raised(action.id)) action.run(state);
}

pid_t run_apply_actions() {
  const std::string marker = progress_marker_path();
  platform::console("start action");
  if (!marker.empty()) core::write_text_file("0", marker);
  // Any nonzero id, including the -1 of a failed fork, sends the parent back; only the child gets
  // past this line.
  const pid_t pid = core::fork_detached_child();
  if (pid != 0) return pid;
  const ApplyState state = apply_state();
  run_raised_actions(state);
  // One commit covers every change that the actions before it made.
  core::config_commit();
  platform::sleep_seconds(1);
  platform::console("end action");
  if (!marker.empty()) core::write_text_file("1", marker);
  // _exit skips the usual stdio flushing at exit, so all streams are flushed by hand first.
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace orvik::apply
