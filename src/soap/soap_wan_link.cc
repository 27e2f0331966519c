// WANEthernetLinkConfig: the WAN cable and the Internet as the app shows
// them, and DHCP release and renew.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <json-c/json.h>

#include "apply/action_commands.h"
#include "configstore.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_transaction.h"
#include "soap/soap_wan_services.h"
#include "template/state/state_interfaces.h"
#include "template/state/state_wan.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "WANEthernetLinkConfig";
constexpr std::string_view kPingResult = "/tmp/ping_result";
constexpr std::string_view kCheckResult = "/tmp/soap_dynamic_check_internet_result";
constexpr std::string_view kCheckOldResult = "/tmp/soap_dynamic_check_internet_old_result";
constexpr std::size_t kStatusMax = 31;
constexpr std::size_t kVpnStatusMax = 2047;

// Only these two are final outcomes; "Checking" and any other text are not.
bool finished_result(std::string_view r) { return r == "Connected" || r == "Disconnected"; }

// The background check: "Checking" now, the outcome when the child ends.
void start_internet_check() {
  // "Checking" is written before forking, so any poll during the check sees it.
  core::write_text_file("Checking", kCheckResult);
  // Flushes every stdio stream, so buffered output is not written again by the children.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  // If fork fails, the file stays at "Checking", and later polls, seeing it, start no new check.
  if (child < 0) return;
  if (child > 0) {
    ::waitpid(child, nullptr, 0);
    return;
  }
  // A grandchild does the work, so the request waits for nothing and
  // leaves no zombie behind.
  if (::fork() != 0) ::_exit(0);
  init_libconfig(0);
  // Success means ping_host returned 1, and the outcome replaces "Checking" in the file.
  const bool up = apply::ping_host(4, apply::kMakerWebHost, kPingResult, false) == 1;
  core::write_text_file(up ? "Connected" : "Disconnected", kCheckResult);
  ::_exit(0);
}

// "state" and "publicip" of the VPN client's status, when it runs.
struct VpnClient {
  std::string state;
  std::string public_ip;
};
// Gives nullopt when the client is disabled, the command gives no output, or the output is not a
// JSON object. A member that is missing or not a string stays empty.
std::optional<VpnClient> vpn_client_status() {
  if (!core::config_match("vpn_client_enabled", "1")) return std::nullopt;
  const std::optional<std::string> output = core::read_command_output("vpn-client-ctl status");
  if (!output) return std::nullopt;
  // The output is cut to 2047 characters before parsing, so a longer output may fail to parse.
  const std::string text = output->substr(0, kVpnStatusMax);
  // The deleter json_object_put releases the parsed tree on every return path.
  std::unique_ptr<json_object, int (*)(json_object*)> root(json_tokener_parse(text.c_str()), json_object_put);
  if (!root || !json_object_is_type(root.get(), json_type_object)) return std::nullopt;
  VpnClient vpn;
  json_object* member = nullptr;
  if (json_object_object_get_ex(root.get(), "state", &member) && json_object_is_type(member, json_type_string))
    vpn.state = json_object_get_string(member);
  if (json_object_object_get_ex(root.get(), "publicip", &member) && json_object_is_type(member, json_type_string))
    vpn.public_ip = std::string(json_object_get_string(member)).substr(0, kStatusMax);
  return vpn;
}

}  // namespace

void get_ethernet_link_status(SoapCall& call) {
  soap_respond(call.out, SoapReply(kService, "GetEthernetLinkStatus")
                             .line("NewEthernetLinkStatus", template_::wan_link_up() ? "Up" : "Down")
                             .finish(kCodeOk));
}

void get_internet_status(SoapCall& call) {
  // Pings within the request, so the reply waits for the result, unlike the dashboard's background
  // check.
  const bool up = apply::ping_host(4, apply::kMakerWebHost, kPingResult, false) == 1;
  soap_respond(call.out,
               SoapReply(kService, "GetInternetStatus").line("Status", up ? "Connected" : "Disconnected").finish(kCodeOk));
}

void set_wan_release(SoapCall& call) {
  const std::optional<std::string_view> value = soap_item("NewWANRelease", *call.items);
  // Only the first character is checked, so "1", "10" and "1x" all pass.
  if (!value || !value->starts_with('1')) return soap_respond_code(call.out, kService, "SetWANRelease", kCodeInvalid);
  // udhcpc gets SIGUSR2 through a detached command; the reply does not wait for it.
  core::run_detached("/usr/bin/killall -SIGUSR2 udhcpc >/dev/console");
  soap_respond_code(call.out, kService, "SetWANRelease", kCodeOk);
}

void set_wan_renew(SoapCall& call) {
  const std::optional<std::string_view> value = soap_item("NewWANRenew", *call.items);
  if (!value || !value->starts_with('1')) return soap_respond_code(call.out, kService, "SetWANRenew", kCodeInvalid);
  // Renew signals nothing; it marks an Internet restart.
  soap_mark_restart(kRestartInternet);
  soap_respond_code(call.out, kService, "SetWANRenew", kCodeOk);
}

void get_dashboard_internet_status(SoapCall& call) {
  std::string status = "Disconnected";
  // Only while connected does the result file run a cycle. A final result is copied to the
  // old-result file, the file is removed, and the result is reported now. A missing file or other
  // text starts a check. "Checking" leaves the running check alone.
  if (template_::internet_connected()) {
    std::string result = core::read_first_line(kCheckResult);
    if (finished_result(result)) {
      core::write_text_file(result, kCheckOldResult);
      core::run_shell("rm " + std::string(kCheckResult));
    } else if (result != "Checking") {
      start_internet_check();
      // Re-read after starting; this normally gives the "Checking" written before the fork.
      result = core::read_first_line(kCheckResult);
    }
    status = result.substr(0, kStatusMax);
    // While a check runs, the last finished outcome is shown if there is one, e.g. "Connected"
    // from the previous cycle.
    if (status == "Checking") {
      const std::string old = core::read_first_line(kCheckOldResult);
      if (finished_result(old)) status = old;
    }
  }
  const std::string proto(core::config_get("wan_proto"));
  const WanType type = wan_type(proto);
  std::string_view name = type.info_name;
  std::string address = "0.0.0.0";
  // Address and type come from the WAN connection, whatever the Internet status says.
  if (wan_connection_up(proto)) {
    address = template_::interface_address_text(type.ppp ? template_::kPppInterface : template_::kWanInterface);
    if (address.empty()) address = "0.0.0.0";
  } else {
    name = "Down";
  }
  if (const std::optional<VpnClient> vpn = vpn_client_status()) {
    const std::string provider(core::config_get("vpn_client_ovpn_cfg_provider"));
    // A connected or connecting VPN client replaces the status with "Connected via" or "Connecting
    // via" plus vpn_client_ovpn_cfg_provider, and the address with its public IP; any other state
    // leaves both.
    if (vpn->state == "connected" || vpn->state == "connecting") {
      status = (vpn->state == "connected" ? "Connected via " : "Connecting via ") + provider;
      address = vpn->public_ip;
    }
  }
  soap_respond(call.out, SoapReply(kService, "GetDashboardInternetStatus")
                             .line("NewConnectionStatus", xml_escape(status))
                             .line("NewConnectionType", name)
                             .line("NewIPAddress", xml_escape(address))
                             .finish(kCodeOk));
}

}  // namespace orvik::soap
