/*
 * Runs the configuration transaction: ConfigurationStarted sets the state to open, setters leave
 * restart marker files, and ConfigurationFinished commits the configuration store and then starts
 * each marked restart. The state is kept both in the request and in the stored key, so later calls
 * see it.
 */
#include "soap/soap_transaction.h"

#include <unistd.h>

#include <array>
#include <string>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/paths.h"
#include "soap/soap_response.h"

namespace orvik::soap {
namespace {

struct Restart {
  int marker;
  std::string_view command;
};
// In the order they start.
constexpr std::array<Restart, 3> kRestarts{{
    {kRestartWireless, "wlan updateconf >/dev/console;wlan down >/dev/console;wlan up >/dev/console"},
    {kRestartInternet, "/etc/init.d/wan-svc restart >/dev/console"},
    {kRestartLan, "/etc/init.d/lan-svc restart >/dev/console"},
}};

std::string marker_path(int n) { return "/tmp/soap_action_" + std::to_string(n); }

void set_state(int state) {
  core::request().soap_config_state = state;
  // Every setter of an open transaction may start one again: no store write
  // when the key already says so.
  const std::string_view value = state == kTransactionOpen ? "1" : "0";
  // Writes only when the stored value differs, so repeated opens cause no store change.
  if (!core::config_match("soap_config_state", value)) core::config_set("soap_config_state", value);
}

}  // namespace

// Reads the request's copy of the state, not the stored key.
bool transaction_open() { return core::request().soap_config_state == kTransactionOpen; }

void soap_mark_restart(int n) { core::write_text_file("1\n", marker_path(n)); }

bool soap_take_restart(int n) {
  const std::string path = marker_path(n);
  // Only a first line starting with '1' counts as set.
  bool set = core::read_first_line(path).starts_with('1');
  const std::string host = platform::host_path(path);
  // The marker is removed whether or not it was set, so each restart starts at most once per mark.
  if (!host.empty()) ::unlink(host.c_str());
  return set;
}

void configuration_started(SoapCall& call) {
  soap_respond_code(call.out, call.service, call.action, kCodeOk);
  // The answer is written before the state changes.
  set_state(kTransactionOpen);
}

void configuration_finished(SoapCall& call) {
  // NewStatus is not used: finishing always commits.
  set_state(kTransactionClosed);
  if (core::config_commit() != 0) {
    set_state(kTransactionOpen);
    soap_respond_code(call.out, call.service, call.action, kCodeNotDone);
    return;
  }
  // Reached only after a successful commit, so a failed finish leaves every marker for the next
  // attempt.
  for (const Restart& r : kRestarts)
    if (soap_take_restart(r.marker)) core::run_detached(r.command);
  soap_respond_code(call.out, call.service, call.action, kCodeOk);
}

}  // namespace orvik::soap
