/*
 * Decides whether a call the token check did not admit may proceed by registration. Other calls
 * only look up the client's (hardware address, User-Agent line) pair in two parallel line files
 * under a shared lock. An Authenticate call reads the body and checks the credentials. On a match
 * it records the client's IP and time in the config, registers the pair and clears its failure
 * counts; on a mismatch it removes any registration the pair had.
 */
#include "soap/soap_registration.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/text/status_files.h"
#include "soap/soap_client.h"
#include "soap/soap_envelope.h"
#include "soap/soap_lockout.h"
#include "soap/soap_secret_gate.h"
#include "soap/soap_table_file.h"

namespace orvik::soap {
namespace {

// The lists are short: one line per app that ever authenticated since boot.
constexpr std::size_t kListFileMax = 1024 * 1024;
constexpr std::string_view kAuthenticate = "Authenticate";

std::vector<std::string> read_lines(std::string_view path) {
  std::vector<std::string> lines;
  // A missing or unreadable file counts as empty, and only the first kListFileMax bytes are read.
  std::string text = core::read_file_head(path, kListFileMax).value_or("");
  std::size_t pos = 0;
  // A final newline ends the last line without adding an empty one: "a\nb\n" gives {"a", "b"},
  // while "a\n\nb" keeps the empty middle line.
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) lf = text.size();
    lines.push_back(text.substr(pos, lf - pos));
    pos = lf + 1;
  }
  return lines;
}

bool write_lines(std::string_view path, const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, ends with a newline, which read_lines takes back without an
  // extra line.
  for (const std::string& line : lines) text.append(line).append("\n");
  return write_table(path, text);
}

struct Lists {
  std::vector<std::string> macs;
  std::vector<std::string> agents;
  // The line of the client's pair; an empty address or User-Agent is never registered.
  std::optional<std::size_t> find(const SoapClient& client) const {
    if (client.mac.empty() || client.agent_line.empty()) return std::nullopt;
    // Only line numbers present in both files can form a pair.
    for (std::size_t i = 0; i < macs.size() && i < agents.size(); ++i)
      if (macs[i] == client.mac && agents[i] == client.agent_line) return i;
    return std::nullopt;
  }
};

Lists read_lists() { return {read_lines(kRegisteredMacFile), read_lines(kRegisteredAgentFile)}; }

void register_client(const SoapClient& client) {
  if (client.mac.empty() || client.agent_line.empty()) return;
  // The exclusive lock spans the read and both writes, so two registrations cannot interleave
  // their lines.
  TableLock lock(kRegistrationLock, TableLock::exclusive);
  Lists lists = read_lists();
  if (lists.find(client)) return;
  // Lines past the shorter list pair with nothing; the new pair goes after both.
  const std::size_t line = std::max(lists.macs.size(), lists.agents.size());
  lists.macs.resize(line);
  lists.agents.resize(line);
  lists.macs.push_back(client.mac);
  lists.agents.push_back(client.agent_line);
  write_lines(kRegisteredMacFile, lists.macs);
  write_lines(kRegisteredAgentFile, lists.agents);
}

void unregister_client(const SoapClient& client) {
  TableLock lock(kRegistrationLock, TableLock::exclusive);
  Lists lists = read_lists();
  std::optional<std::size_t> at = lists.find(client);
  if (!at) return;
  // find returns only an index below both sizes, so both erases are in range and the lines after
  // stay paired.
  lists.macs.erase(lists.macs.begin() + static_cast<std::ptrdiff_t>(*at));
  lists.agents.erase(lists.agents.begin() + static_cast<std::ptrdiff_t>(*at));
  write_lines(kRegisteredMacFile, lists.macs);
  write_lines(kRegisteredAgentFile, lists.agents);
}

}  // namespace

Registration soap_register_check(core::BodyInput& body, std::string_view action, long now) {
  const SoapClient& client = soap_state().client;
  // A call whose action does not begin with "Authenticate" passes only for a registered pair.
  if (!action.starts_with(kAuthenticate)) {
    TableLock lock(kRegistrationLock, TableLock::shared);
    return read_lists().find(client) ? Registration::pass : Registration::refused;
  }

  SoapItems items = read_soap_items(body);
  std::optional<std::string_view> name = soap_item("NewUsername", items);
  std::optional<std::string_view> password = soap_item("NewPassword", items);
  Verdict verdict = Verdict::mismatch;
  // Missing inputs compare nothing, but a locked-out client is still answered as locked rather
  // than refused.
  if (!name || !password) {
    if (client_locked()) return Registration::locked;
  } else {
    // Copies: a store read is valid only until the next one.
    const std::string admin(core::config_get("http_username"));
    const std::string admin_password(core::config_get("http_passwd"));
    verdict = check_secrets({{*name, admin}, {decoded_password(*password), admin_password}});
    if (verdict == Verdict::locked) return Registration::locked;
  }
  if (verdict != Verdict::match) {
    // A failed Authenticate also drops the pair's earlier registration.
    unregister_client(client);
    return Registration::refused;
  }
  // Only a match gets here: the last IP and access time are saved, then the pair is registered and
  // its counts cleared.
  core::config_set("soap_last_ip", client.address);
  core::config_set("soap_last_access", std::to_string(now));
  register_client(client);
  soap_clear_failures(client, now);
  return Registration::authenticated;
}

}  // namespace orvik::soap
