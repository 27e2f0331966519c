/*
 * Decides whether a share visitor still belongs to a visit already logged, by comparing address,
 * MAC and user agent with the four one-line files of the last logged visitor and the logging time
 * with the uptime clock. A different visitor overwrites all four files; the same visitor past the
 * window only gets a new time.
 */
#include "storage/remote_visit.h"

#include <string>

#include "auth/login_files.h"
#include "core/text/status_files.h"
#include "platform/clock.h"

namespace orvik::storage {
namespace {

// Only one visitor is remembered: each new visitor replaces the previous one.
constexpr std::string_view kIpFile = "/tmp/remote_connect_ip";
constexpr std::string_view kMacFile = "/tmp/remote_connect_mac";
constexpr std::string_view kAgentFile = "/tmp/remote_connect_agent";
constexpr std::string_view kTimeFile = "/tmp/remote_connect_time";

}  // namespace

bool remote_visit_is_known(std::string_view address, std::string_view mac, std::string_view user_agent) {
  // As the agent file holds it: the first line, cut like every first line.
  std::string_view agent = user_agent.substr(0, user_agent.find_first_of(std::string_view("\r\n\0", 3)));
  // The agent is cut to the length a first-line read returns, so a long agent still compares equal
  // to what was stored.
  agent = agent.substr(0, core::kFirstLineMax);
  // Uptime, not wall time, so the files and the clock both start over at reboot.
  const long now = platform::uptime_seconds();
  const std::string now_text = std::to_string(now);
  const std::string stored_address = core::read_first_line(kIpFile);
  // An empty stored address never matches, so the first visitor after boot is always recorded and
  // logged.
  if (!stored_address.empty() && stored_address == address && core::read_first_line(kMacFile) == mac &&
      core::read_first_line(kAgentFile) == agent) {
    // The window counts from the last logging, not from the last request: logged at 100, back at
    // 350 is known (250); back at 401 (301) is not.
    if (now - auth::read_seconds(kTimeFile) <= kRemoteVisitSeconds) return true;
    // Same visitor after the window: only the time is rewritten, and false makes the caller log it
    // again.
    core::write_text_file(now_text, kTimeFile);
    return false;
  }
  // A different visitor overwrites all four files with this one.
  core::write_text_file(mac, kMacFile);
  core::write_text_file(address, kIpFile);
  core::write_text_file(now_text, kTimeFile);
  core::write_text_file(agent, kAgentFile);
  return false;
}

}  // namespace orvik::storage
