// Whole-device actions: factory reset and reboot, dynamic-DNS account
// registration, operating-mode and device-name restarts, the LED mode and
// the bandwidth hand-over to the gaming layer.
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "apply/action_commands.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::apply {
namespace {

// copied_reboot_trusted checks this copy before action_reboot runs it.
constexpr std::string_view kCopiedReboot = "/tmp/reboot";
// curl's output goes to this file, and its first bytes are read back to detect a failed call.
constexpr std::string_view kBandwidthResult = "/tmp/kavell_set_result";
constexpr std::size_t kModeMax = 63;
constexpr std::size_t kPasswordMax = 127;
constexpr std::size_t kResultHeadBytes = 512;
constexpr unsigned kRegistrationSeconds = 15;
constexpr unsigned kDeviceNameSettleSeconds = 3;

bool setting_is(std::string_view key, std::string_view value) { return core::config_match(key, value); }
void shell(std::string_view line) { core::run_shell(line); }

// The upgrade paths copy the reboot program to /tmp; a copy is trusted only
// when it is root's regular file that nobody else can write.
bool copied_reboot_trusted() {
  // lstat does not follow a symbolic link, so a link at this path fails the regular-file test; an
  // empty mapped path or a missing file returns false.
  const std::string path = platform::host_path(kCopiedReboot);
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::uint64_t setting_u64(std::string_view key) {
  const std::string text(core::config_get(key));
  // An empty value gives 0, and strtoull stops at the first non-digit: "12kb" gives 12 and "abc"
  // gives 0.
  return text.empty() ? 0 : std::strtoull(text.c_str(), nullptr, 10);
}

void copy_setting(std::string_view from, std::string_view to) {
  const std::string value(core::config_get(from));
  core::config_set(to, value);
}

}  // namespace

// Ends the process after the reboot command. When ids 9 and 10 are both raised only this one runs,
// since 9 comes first, and no later step or final commit of the runner happens.
void action_factory_reset(const ApplyState&) {
  platform::sleep_seconds(1);
  platform::sleep_seconds(1);
  config_default();
  platform::sleep_seconds(4);
  // Set after config_default, so reason "4" is stored on top of the restored defaults and
  // committed before the reboot.
  core::config_set("lastRebootReason", "4");
  core::config_commit();
  shell("echo 4 > /etc/reboot_reason");
  shell("/kavellos/config-change.sh > /dev/console");
  shell("/bin/rm -f /usr/lib/sbsaved/sb.redis  >/dev/console");
  shell("/sbin/reboot >/dev/console");
  std::fflush(nullptr);
  ::_exit(0);
}

void action_reboot(const ApplyState&) {
  platform::sleep_seconds(2);
  platform::sleep_seconds(3);
  // The reason is stored before anything can cut the power.
  core::config_set("lastRebootReason", "5");
  core::config_commit();
  shell("/bin/echo GUI Reboot > /dev/console");
  // The copy in /tmp runs only when it passes the owner and permission checks; /sbin/reboot runs
  // after it in every case.
  if (copied_reboot_trusted()) shell("/tmp/reboot >/dev/console");
  shell("/sbin/reboot >/dev/console");
  // _exit skips stdio flushing at exit, so all streams are flushed by hand first; control never
  // returns to the runner.
  std::fflush(nullptr);
  ::_exit(0);
}

void action_ddns_register(const ApplyState&) {
  for (std::string_view line : {"killall -9 ez-ipupdate", "killall -15 dnsip-update",
                                "killall -9 dnsip-update", "killall -9 phddns", "killall -9 noip2"})
    shell(line);
  core::config_unset("oray_serv_type");
  core::config_unset("oray_host_list");
  core::write_text_file("0", "/tmp/ez-ipupd.status");
  platform::console(setting_is("n_dns_have_account", "1") ? "ddns: account configuration starts"
                                                          : "ddns: account registration starts");
  shell("killall -SIGUSR2 acct-ddns >/dev/console");
  // The status file is read after a fixed 15-second wait, with no polling.
  platform::sleep_seconds(kRegistrationSeconds);
  const std::string status = core::read_first_line("/tmp/trvn-register.status");
  // A status starting with '0', or exactly "10", counts as success. "0" and "10" copy the
  // temporary host, user and password into both the plain and the _5 keys and set nddns_cfged to
  // "1"; "1", "11" or an empty read set it to "0".
  if (status.starts_with('0') || status == "10") {
    copy_setting("sysDNSHost_tmp", "sysDNSHost");
    copy_setting("sysDNSHost_tmp", "sysDNSHost_5");
    copy_setting("sysDNSUser_tmp", "sysDNSUser");
    copy_setting("sysDNSUser_tmp", "sysDNSUser_5");
    copy_setting("sysDNSPassword_tmp", "sysDNSPassword");
    copy_setting("sysDNSPassword_tmp", "sysDNSPassword_5");
    core::config_set("nddns_cfged", "1");
  } else {
    core::config_set("nddns_cfged", "0");
  }
  core::config_commit();
}

void action_mode_switch(const ApplyState&) {
  const std::string before = core::config_get_cut("rae_pre_mode", kModeMax);
  const std::string now = core::config_get_cut("rae_cur_mode", kModeMax);
  service("/usr/sbin/mode-apply", "extmode");
  shell("ping -c 4 " + std::string(kMakerWebHost) + " > /tmp/ping_result &");
  // mode-apply and the background ping run on every call; the router-mode script runs only when
  // the stored mode changed and the new mode is exactly "ap" or "router".
  if (before == now) return;
  if (now == "ap") shell("/kavellos/router-mode-change.sh AP > /dev/console");
  else if (now == "router") shell("/kavellos/router-mode-change.sh Router > /dev/console");
}

void action_led(const ApplyState&) {
  const std::string_view setting = core::config_get("led_blinking_setting");
  // Only the first character counts, so "10" acts as "1"; an empty setting maps to '\0' and, like
  // "7", falls to the log line.
  const char mode = setting.empty() ? '\0' : setting.front();
  switch (mode) {
    case '0': service("/usr/sbin/ledctl", "-n option_blink -c green -s on"); break;
    case '1': service("/usr/sbin/ledctl", "-n option_on -c green -s on"); break;
    case '2': service("/usr/sbin/ledctl", "-n option_off -c green -s on"); break;
    default:
      platform::console("Invalid led_blinking_setting: " + std::string(setting));
      break;
  }
}

void action_device_name(const ApplyState&) {
  platform::sleep_seconds(kDeviceNameSettleSeconds);
  // If any of the three mode flags is "1", only bridge-svc is restarted; otherwise lan-svc,
  // wan-svc and ipv6-init-svc are. radio-common-svc and the event notice follow in both cases.
  if (setting_is("ap_mode", "1") || setting_is("bridge_mode", "1") || setting_is("extender_mode", "1")) {
    service("/usr/sbin/bridge-svc", "restart");
  } else {
    service("/usr/sbin/lan-svc", "restart");
    service("/usr/sbin/wan-svc", "restart");
    service("/usr/sbin/ipv6-init-svc", "restart");
  }
  service("/usr/sbin/radio-common-svc", "restart");
  service("/usr/sbin/event-notify", "event_notify system devname");
}

void action_bandwidth(const ApplyState&) {
  // Both limits are multiplied by 8: ookla_uplimit "125" sends 1000, and a missing setting sends
  // 0.
  const std::uint64_t up = setting_u64("ookla_uplimit") * 8;
  const std::uint64_t down = setting_u64("ookla_downlimit") * 8;
  const std::string url =
      "http://" + std::string(core::config_get("lan_ipaddr")) + "/apps/com.kavellsoft.qos/rpc/";
  const std::string body = "{\"jsonrpc\":\"2.0\",\"method\":\"set_bandwidth\", \"id\":1, \"params\":[" +
                           std::to_string(up) + ", " + std::to_string(down) + "]}";
  const std::string user = "admin:" + core::config_get_cut("http_passwd", kPasswordMax);
  // The console copy masks the password, which travels only in curl's argument list.
  platform::console("curl -s -i -u admin:*** -H \"Content-type: application/json-rpc\" -d '" + body +
                    "' " + url);
  const std::array<std::string_view, 10> argv{"/usr/bin/curl", "-s", "-i", "-u", user, "-H",
                                              "Content-type: application/json-rpc", "-d", body, url};
  core::run_argv(kBandwidthResult, 0, argv);
  std::string head;
  if (std::FILE* f = std::fopen(platform::host_path(kBandwidthResult).c_str(), "rbe")) {
    head.resize(kResultHeadBytes);
    // Reads at most 512 bytes and shrinks head to what was read, so a result file that cannot be
    // opened or is empty leaves head empty.
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
  }
  // An empty head, or any of the three error texts, logs a failure; a successful call logs
  // nothing.
  if (head.empty() || head.find("File not found") != std::string::npos ||
      head.find("Bad Request") != std::string::npos || head.find("404 Not Found") != std::string::npos)
    platform::console("KavellOS set bandwidth fail");
}

}  // namespace orvik::apply
