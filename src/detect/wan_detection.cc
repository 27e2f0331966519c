/*
 * Works out how the WAN port reaches the Internet. DHCP with the router MAC, DHCP with the PC MAC,
 * PPTP and PPPoE are each probed in a forked ProbeChild, and their exit statuses are OR-ed into
 * flags; an external detector program can supply the flags instead. map_detection_flags turns the
 * flags into one code. A DHCP flag is confirmed by running the DHCP client and resolving a probe
 * host; otherwise PPTP, then PPPoE, then static is chosen. detect_wan_type stores the code in the
 * status file, detect_wan_dhcp_only runs only the DHCP probes, and detect_wan_type_name returns a
 * name.
 */
#include "detect/wan_detection.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "core/build_settings.h"
#include "core/config.h"
#include "core/text/status_files.h"
#include "detect/detection_codes.h"
#include "detect/dhcp_probe.h"
#include "detect/pppoe_probe.h"
#include "detect/pptp_probe.h"
#include "detect/probe_identity.h"
#include "maint/dns_lookup.h"
#include "platform/clock.h"
#include "platform/command_runner.h"
#include "platform/console.h"
#include "template/state/state_dial.h"
#include "template/state/state_wan.h"

namespace orvik::detect {
namespace {

constexpr std::string_view kStopForDetection = "/etc/init.d/wan-svc stop_for_detwan > /dev/console";
constexpr std::string_view kRestartAfterDetection =
    "/etc/init.d/wan-svc restart_from_detwan > /dev/console";
constexpr std::string_view kRestartAfterDhcpOnly =
    "/etc/init.d/wan-svc restart_for_detwan > /dev/console";
constexpr std::string_view kRestartWan = "/etc/init.d/wan-svc restart";
constexpr std::string_view kConsole = "/dev/console";

// One probe in a child process of its own; the destructor reaps a child that
// was never waited for.
class ProbeChild {
 public:
  // The child returns the probe's value as its exit status, so only its low 8 bits reach flags();
  // _exit skips the parent's atexit handlers and stdio flushing in the child.
  template <typename Probe>
  explicit ProbeChild(Probe probe, const char* fork_error) {
    pid_ = ::fork();
    if (pid_ == 0) ::_exit(probe());
    if (pid_ < 0) platform::console(fork_error);
  }
  ProbeChild(const ProbeChild&) = delete;
  ProbeChild& operator=(const ProbeChild&) = delete;
  // Reaps the child if flags() was never called; after a call, pid_ is -1 and this does nothing.
  ~ProbeChild() { flags(); }

  // The child's exit status when it ended normally, else 0.
  int flags() {
    if (pid_ <= 0) return 0;
    int status = 0;
    pid_t got;
    do got = ::waitpid(pid_, &status, 0);
    while (got < 0 && errno == EINTR);
    pid_ = -1;
    return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  }

 private:
  pid_t pid_ = -1;
};

// Gives 0 when no offer came, otherwise offered_isp if probe_dhcp marked the offer as special,
// else offered.
int dhcp_flags(const platform::MacBytes& mac, int offered, int offered_isp) {
  bool special = false;
  if (!probe_dhcp(mac, special)) return 0;
  return special ? offered_isp : offered;
}

// snprintf truncates the line to 255 characters if the addresses are long.
void log_start(const DetectionMacs& macs) {
  char line[256];
  std::snprintf(line, sizeof line,
                "[DETWAN] *Internal* from_ip: %s ,wan_if_name: %s ,dutMac: %s ,pc_mac: %s",
                macs.from.c_str(), std::string(kWanInterface).c_str(),
                format_mac(macs.router).c_str(), format_mac(macs.pc).c_str());
  platform::log_info(line);
}

// The format may use up to two %d values; b defaults to 0 for one-value lines.
void log_line(const char* format, int a, int b = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b);
  platform::log_info(line);
}

// Only PPPoE and PPTP connections are stopped before detection.
void stop_wan_for_dialled_protocols() {
  if (core::config_match("wan_proto", "pppoe") || core::config_match("wan_proto", "pptp")) {
    platform::run_shell(kStopForDetection);
  }
}

bool bring_wan_up() {
  if (platform::interface_set_up(kWanInterface, true)) return true;
  platform::console_printf("INET_DET: can't bring %s up!", std::string(kWanInterface).c_str());
  return false;
}

// A failed write gets one console line and one retry, whose result is ignored.
void store_result(int code) {
  if (core::write_status_code(kDetectionResultFile, code)) return;
  platform::console_printf("WAN Detecting: writing status value %d failed firstly!", code);
  core::write_status_code(kDetectionResultFile, code);
}

// Puts the client's MAC on the WAN port, for an ISP that registered the
// computer rather than the router.
void clone_pc_mac() {
  // The MACs are read again; a zero PC MAC leaves the port unchanged and returns after the console
  // line.
  const DetectionMacs again = determine_macs();
  const std::string mac = mac_is_zero(again.pc) ? std::string() : format_mac(again.pc);
  platform::console_printf("Internet-Detection: from source %s, mac: %s, dev: %s",
                           again.from.c_str(), mac.c_str(), again.pc_device.c_str());
  if (mac.empty()) return;
  // The port is brought down for the hardware address change and back up after it; the new MAC is
  // also saved as wan_remote_mac.
  platform::interface_set_up(kWanInterface, false);
  const std::array<std::string_view, 5> argv{"/sbin/ifconfig", kWanInterface, "hw", "ether", mac};
  platform::run_argv(kConsole, platform::kOutputAppend, argv);
  platform::interface_set_up(kWanInterface, true);
  core::config_set("wan_remote_mac", mac);
}

// Starts the DHCP client on the WAN port and asks whether the Internet is
// reached through it; the previous protocol comes back when it is not.
bool dhcp_connection_works(std::string_view killall_line, const std::string& saved_proto) {
  // Stops any running DHCP client before this one starts, and sets wan_proto to dhcp first.
  platform::run_shell(killall_line);
  core::config_set("wan_proto", "dhcp");
  char line[96];
  std::snprintf(line, sizeof line, "/sbin/udhcpc -b -i %s -h %s  > /dev/console",
                std::string(kWanInterface).c_str(), std::string(kProbeModelName).c_str());
  platform::run_shell(line);
  // A nonzero lookup result counts as reaching the Internet; otherwise wan_proto goes back to the
  // value saved before the change.
  if (maint::resolve_host(template_::kDialProbeHost) != 0) return true;
  core::config_set("wan_proto", saved_proto);
  return false;
}

bool dhcp_with_router_mac(const std::string& saved_proto) {
  // On success, internet_type and the two automatic-assignment settings are written.
  if (!dhcp_connection_works("/usr/bin/killall udhcpc > /dev/console", saved_proto)) return false;
  core::config_set("internet_type", "1");
  core::config_set("wan_ether_dns_assign", "0");
  core::config_set("wan_ether_wan_assign", "0");
  return true;
}

bool dhcp_with_pc_mac(const std::string& saved_proto) {
  // The PC's MAC goes on the port before the DHCP client runs, and it stays there whether or not
  // DHCP works.
  clone_pc_mac();
  if (!dhcp_connection_works("/usr/bin/killall udhcpc  > /dev/console", saved_proto)) return false;
  core::config_set("wan_ether_mac_assign", "1");
  return true;
}

// The two DHCP probes at once (router MAC, PC MAC), OR-ed.
int dhcp_probe_flags(const DetectionMacs& macs) {
  ProbeChild router([&] { return dhcp_flags(macs.router, kFlagDhcpRouter, kFlagDhcpRouterIsp); },
                    "fork error!");
  ProbeChild pc([&] { return dhcp_flags(macs.pc, kFlagDhcpPc, kFlagDhcpPcIsp); }, "fork error!");
  // Both children run at once; the router child is waited for first, then the PC child.
  return router.flags() | pc.flags();
}

}  // namespace

// If promiscuous mode cannot be set, 0 is returned and no probe runs. Otherwise the four children
// run in parallel, and promiscuous mode is turned off only after all of them have been reaped.
int detect_wan_internal(const platform::MacBytes& router_mac, const platform::MacBytes& pc_mac) {
  // Offers to the PC MAC are unicast to it: the port must see them.
  if (!platform::interface_set_promiscuous(kWanInterface, true)) return 0;
  ProbeChild dhcp_router(
      [&] { return dhcp_flags(router_mac, kFlagDhcpRouter, kFlagDhcpRouterIsp); }, "fork error!");
  ProbeChild dhcp_pc([&] { return dhcp_flags(pc_mac, kFlagDhcpPc, kFlagDhcpPcIsp); },
                     "fork error!");
  ProbeChild pptp([] { return probe_pptp() ? kFlagPptp : 0; }, "fork error!");
  ProbeChild pppoe([] { return probe_pppoe() ? kFlagPppoe : 0; }, "fork error!");
  int flags = dhcp_router.flags();
  flags |= dhcp_pc.flags();
  flags |= pptp.flags();
  flags |= pppoe.flags();
  platform::interface_set_promiscuous(kWanInterface, false);
  return flags;
}

// An empty detector means the probes run in-process; otherwise the external program gets the
// source, interface and both MACs as arguments, and its exit status is the flags. A run failure or
// abnormal end gives 0.
int detection_flags(const DetectionMacs& macs, std::string_view detector) {
  log_start(macs);
  if (detector.empty()) {
    const int flags = detect_wan_internal(macs.router, macs.pc);
    log_line("[DETWAN] *Internal* Result of do_detection is %d", flags);
    return flags;
  }
  const std::string router = format_mac(macs.router);
  const std::string pc = format_mac(macs.pc);
  const std::array<std::string_view, 9> argv{detector, "-p", macs.from, "-i",  kWanInterface,
                                             "-d",     router, "-n",    pc};
  const int status = platform::run_argv(kConsole, platform::kOutputAppend, argv);
  const int flags = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  log_line("[DETWAN] *Internal* result of status %d, result of WEXITSTATUS(status) %d", status,
           flags);
  return flags;
}

// Out-of-range flags mean static. The PC-MAC DHCP path is tried only when the router flag is
// absent. A DHCP flag whose client fails falls through, so kFlagDhcpPc | kFlagPppoe with a failing
// client gives kCodePppoe.
int map_detection_flags(int flags) {
  const std::string saved_proto(core::config_get("wan_proto"));
  if (flags < 0 || flags > kFlagsMax) return kCodeStatic;
  if (flags & kFlagDhcpRouter) {
    if (dhcp_with_router_mac(saved_proto)) return kCodeDhcp;
  } else if (flags & kFlagDhcpPc) {
    if (dhcp_with_pc_mac(saved_proto)) return kCodeDhcp;
  }
  if (flags & kFlagPptp) return kCodePptp;
  if (flags & kFlagPppoe) return kCodePppoe;
  return kCodeStatic;
}

// With no link, the function waits a second and stores kCodeNoLink. Otherwise kCodeRunning is
// stored first, so readers see detection in progress until the final code replaces it. The WAN
// restart runs even when the port could not be brought up.
void detect_wan_type() {
  const DetectionMacs macs = determine_macs();
  int result;
  if (!template_::wan_link_up()) {
    platform::sleep_seconds(1);
    result = kCodeNoLink;
  } else {
    store_result(kCodeRunning);
    stop_wan_for_dialled_protocols();
    result = bring_wan_up()
                 ? map_detection_flags(detection_flags(macs, core::build::kExternalWanDetector))
                 : kCodeInterfaceDown;
    platform::run_shell(kRestartAfterDetection);
  }
  store_result(result);
}

// If promiscuous mode fails, the flags stay 0 and the result is kCodeDhcpOnlyNone.
void detect_wan_dhcp_only() {
  const DetectionMacs macs = determine_macs();
  log_start(macs);
  int flags = 0;
  if (platform::interface_set_promiscuous(kWanInterface, true)) {
    flags = dhcp_probe_flags(macs);
    platform::interface_set_promiscuous(kWanInterface, false);
  }
  const std::string saved_proto(core::config_get("wan_proto"));
  int result = kCodeDhcpOnlyNone;
  if (flags & kFlagDhcpRouter) {
    if (dhcp_with_router_mac(saved_proto)) result = kCodeDhcpOnlyConnected;
  } else if (flags & kFlagDhcpPc) {
    if (dhcp_with_pc_mac(saved_proto)) result = kCodeDhcpOnlyConnected;
  }
  // The WAN is restarted only if wan_proto ends as dhcp, either set by a successful DHCP run or
  // already set before.
  if (core::config_match("wan_proto", "dhcp")) platform::run_shell(kRestartAfterDhcpOnly);
  store_result(result);
}

// Returns "Down" without restarting the WAN when the link or port is down; otherwise the restart
// runs detached and the name of the mapped code is returned.
std::string_view detect_wan_type_name() {
  const DetectionMacs macs = determine_macs(true);
  if (!template_::wan_link_up()) return "Down";
  stop_wan_for_dialled_protocols();
  if (!bring_wan_up()) return "Down";
  const int code = map_detection_flags(detection_flags(macs, core::build::kExternalWanDetector));
  platform::run_detached(kRestartWan);
  return detection_type_name(code);
}

}  // namespace orvik::detect
