// Internet-side actions: the setup wizard's WAN restart, connect and
// disconnect, and the connection test with its ping runs.
#include <string>

#include "apply/action_commands.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/addresses.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/state/state_wan.h"

namespace orvik::apply {
namespace {

// Output of the four-ping run; action_hijack_wan removes it before restarting the WAN so that a
// later reader never sees an earlier result.
constexpr std::string_view kPingResult = "/tmp/ping_result";
// ping_host writes "1" here before running ping and "0" after the shell call returns.
constexpr std::string_view kDialOnDemandDns = "/proc/sys/net/zeph/dial_on_demand_dns";
// When scan_first is set, connection_test pads itself with a sleep so the whole test takes at
// least this many seconds.
constexpr int kConnectionTestSeconds = 6;

bool setting_is(std::string_view key, std::string_view value) { return core::config_match(key, value); }

// True only when the stored wan_proto is one of the three dialled protocols and that protocol's
// own demand setting is "1".
bool dial_on_demand() {
  return (setting_is("wan_proto", "pppoe") && setting_is("wan_pppoe_demand", "1")) ||
         (setting_is("wan_proto", "pptp") && setting_is("wan_pptp_demand", "1")) ||
         (setting_is("wan_proto", "l2tp") && setting_is("wan_l2tp_demand", "1"));
}

// Logs the sleep command to the console, then runs it through the shell, so the caller blocks for
// that many seconds.
void sleep_logged(long seconds) {
  const std::string line = "sleep " + std::to_string(seconds);
  platform::console(line);
  core::run_shell(line);
}

// With internet_type "0" and no PPP session up, one ping goes to the console first, then four
// pings go into kPingResult.
void ping_maker_host(bool in_background) {
  if (setting_is("internet_type", "0") && !template_::ppp_session_up())
    ping_host(1, kMakerWebHost, "/dev/console", in_background);
  ping_host(4, kMakerWebHost, kPingResult, in_background);
}

}  // namespace

int ping_host(int count, std::string_view host, std::string_view output, bool in_background) {
  // For example, an output of /tmp/ping_result gives /tmp/ping_result_error, and /dev/console
  // gives /tmp/ping_error.
  const std::string error_file =
      output.starts_with("/tmp/") ? std::string(output) + "_error" : std::string("/tmp/ping_error");
  // A name with no resolver line is not pinged: the output gets an empty line, the error file gets
  // "Unknown host", and the result is 0.
  if (!core::is_ipv4_address(host) && core::read_first_line("/tmp/resolv.conf").empty()) {
    const std::string empty_line = "echo > " + std::string(output);
    const std::string unknown = "echo Unknown host > " + error_file;
    platform::console(empty_line);
    core::run_shell(empty_line);
    platform::console(unknown);
    core::run_shell(unknown);
    return 0;
  }
  core::write_text_file("1", kDialOnDemandDns);
  std::string line = "ping -c " + std::to_string(count) + " " + std::string(host) + " > " +
                     std::string(output) + " 2> " + error_file;
  // With the trailing '&' the shell returns before ping ends.
  if (in_background) line += " &";
  platform::console(line);
  core::run_shell(line);
  core::write_text_file("0", kDialOnDemandDns);
  // Only the first line of the error file is checked; any other text there still yields 1.
  const std::string error = core::read_first_line(error_file);
  if (error.find("Unknown host") != std::string::npos ||
      error.find("Network is unreachable") != std::string::npos) {
    platform::console("Cannot connect to " + std::string(host));
    return 0;
  }
  return 1;
}

void connection_test(bool scan_first, bool force, bool in_background) {
  if (scan_first) core::run_shell("/usr/bin/killall -SIGUSR1 device-scan-svc > /dev/console");
  const bool link_up = template_::ppp_session_up();
  if (!force && !link_up && setting_is("hijack_process", "3") && dial_on_demand()) {
    // Pinging would dial the link.
    if (scan_first) sleep_logged(kConnectionTestSeconds);
    return;
  }
  const double started = platform::monotonic_seconds();
  ping_maker_host(in_background);
  // Truncated to whole seconds: a run of 2.7 s counts as 2, so the sleep adds 4.
  const auto elapsed = static_cast<long>(platform::monotonic_seconds() - started);
  if (scan_first && elapsed < kConnectionTestSeconds) sleep_logged(kConnectionTestSeconds - elapsed);
}

void action_hijack_wan(const ApplyState&) {
  remove_device_file(kPingResult);
  service("/usr/sbin/wan-svc", "restart");
  if (setting_is("internet_type", "0") && !template_::ppp_session_up())
    ping_host(1, kMakerWebHost, "/dev/console", false);
  ping_host(4, kMakerWebHost, kPingResult, false);
}

void action_connect(const ApplyState& state) {
  const char session = state.parameters.ppp_session_choice;
  // The session name is built from the choice, so '1' gives "pppoe-session1"; it is used only when
  // mulpppoe holds.
  const bool mulpppoe = setting_is("wan_proto", "mulpppoe1") && (session == '1' || session == '2');
  const std::string session_name = std::string("pppoe-session") + session;
  // '0' disconnects and '3' connects; any other command does nothing.
  switch (state.parameters.link_command) {
    case '0':
      if (setting_is("wan_proto", "dhcp"))
        core::run_shell("/usr/bin/killall -SIGUSR2 udhcpc");
      else if (mulpppoe)
        service("/usr/sbin/ppp-session", session_name + " stop");
      else
        service("/usr/sbin/wan-svc", "stop");
      break;
    case '3':
      if (setting_is("wan_proto", "dhcp")) {
        core::run_shell("/usr/bin/killall -SIGUSR1 udhcpc");
      } else if (mulpppoe) {
        service("/usr/sbin/ppp-session", session_name + " start");
      } else {
        service("/usr/sbin/wan-svc", "restart manually");
        template_::trigger_ppp_dial();
        template_::trigger_bigpond_login();
      }
      break;
    default:
      break;
  }
}

}  // namespace orvik::apply
