/*
 * Keeps the app's session table: reading it drops expired and malformed records, writing renumbers
 * and rewrites it whole, and the check, open and close calls each take the exclusive table lock,
 * read, change one record and write back. A session is keyed by hardware address and User-Agent;
 * the token check also verifies the presented cookie value through the secret gate and pushes the
 * idle deadline forward.
 */
#include "soap/soap_sessions.h"

#include <strings.h>

#include <algorithm>

#include "auth/tokens.h"
#include "platform/console.h"
#include "soap/soap_secret_gate.h"
#include "soap/soap_table_file.h"

namespace orvik::soap {
namespace {

// Records whose mac or token field is longer than these caps are skipped when read.
constexpr std::size_t kMacFieldMax = 128;
constexpr std::size_t kTokenFieldMax = 512;
constexpr std::string_view kCookieName = "jwt_local=";

// Equal lengths first, so strncasecmp compares whole strings; "02:AA" matches "02:aa".
bool same_mac_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Exact comparison of both fields, unlike the case-folding match the token check uses for the
// hardware address.
bool same_client(const SoapSession& s, const SoapClient& client) {
  return s.agent == client.agent && s.mac == client.mac;
}

}  // namespace

// Reads records 1 to num, at most 256. A record stays valid while now is not past either deadline:
// opened at 1000, its idle deadline is 1300, so it is kept at 1300 and dropped at 1301. Missing or
// unparsable numbers read as 0, so such records drop out for any positive now.
std::vector<SoapSession> read_sessions(long now) {
  TableFields t = read_table(kSessionFile);
  std::vector<SoapSession> sessions;
  const std::size_t n = std::min(t.count(), kTableRecordsMax);
  for (std::size_t i = 1; i <= n; ++i) {
    SoapSession s{t.number("idle_timeout", i), std::string(t.text("agent", i)),
                  std::string(t.text("mac", i)), std::string(t.text("token", i)),
                  t.number("expire", i)};
    if (s.agent.size() > kAgentMax || s.mac.size() > kMacFieldMax || s.token.size() > kTokenFieldMax)
      continue;
    if (now > s.idle_deadline || now > s.expiry) continue;
    sessions.push_back(std::move(s));
  }
  return sessions;
}

// Numbers records from 1 in vector order, so records dropped on read leave no gaps; an empty
// vector still writes "num=0;".
bool write_sessions(const std::vector<SoapSession>& sessions) {
  std::string text;
  std::size_t n = 0;
  for (const SoapSession& s : sessions) {
    ++n;
    append_field(text, "idle_timeout", n, s.idle_deadline);
    append_field(text, "agent", n, s.agent);
    append_field(text, "mac", n, s.mac);
    append_field(text, "token", n, s.token);
    append_field(text, "expire", n, s.expiry);
  }
  text += "num=" + std::to_string(n) + ";\n";
  if (write_table(kSessionFile, text)) return true;
  platform::console("orvik-cgi--------------jwt open session file failed!");
  return false;
}

// Uses the first "jwt_local=" in the header; the value ends at the next ';' or the header's end
// and is cut to 511 characters, so 600 characters yield the first 511.
std::optional<std::string> presented_token(std::string_view cookie_header) {
  std::size_t at = cookie_header.find(kCookieName);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = cookie_header.substr(at + kCookieName.size());
  value = value.substr(0, value.find(';'));
  return std::string(value.substr(0, kPresentedTokenMax));
}

// The lock is held across read, compare and write so a concurrent call cannot overwrite the new
// idle deadline. Only the first session of the client is compared; no session means refusal
// without reaching the gate.
bool soap_token_check(std::optional<std::string_view> cookie_header, long now) {
  if (!cookie_header) return false;
  std::optional<std::string> presented = presented_token(*cookie_header);
  if (!presented) return false;
  const SoapClient& client = soap_state().client;
  TableLock lock(kSessionLock, TableLock::exclusive);
  std::vector<SoapSession> sessions = read_sessions(now);
  auto it = std::find_if(sessions.begin(), sessions.end(), [&](const SoapSession& s) {
    return same_mac_any_case(s.mac, client.mac) && s.agent == client.agent;
  });
  if (it == sessions.end()) return false;
  if (check_secrets({{*presented, it->token}}) != Verdict::match) return false;
  // Checked at 1299 after opening at 1000, the idle deadline moves from 1300 to 1599; the hourly
  // expiry is unchanged.
  it->idle_deadline = now + kSessionIdleSeconds;
  // A failed write refuses the call even though the token matched.
  return write_sessions(sessions);
}

Opened soap_open_session(const SoapClient& client, long now, std::string& token) {
  TableLock lock(kSessionLock, TableLock::exclusive);
  std::vector<SoapSession> sessions = read_sessions(now);
  // Searched from the back, so when several records match, the last one is renewed.
  auto it = std::find_if(sessions.rbegin(), sessions.rend(),
                         [&](const SoapSession& s) { return same_client(s, client); });
  SoapSession* place;
  if (it != sessions.rend()) {
    place = &*it;
  } else {
    // A new client is refused at 256 records; an existing client still renews its place.
    if (sessions.size() >= kTableRecordsMax) return Opened::table_full;
    place = &sessions.emplace_back();
  }
  token = auth::make_token(client.agent, now, client.mac);
  *place = {now + kSessionIdleSeconds, client.agent, client.mac, token, now + kSessionLifeSeconds};
  return write_sessions(sessions) ? Opened::written : Opened::not_written;
}

// Removes only the first matching record, and writes even when none matches, which also purges
// expired records from the file.
bool soap_close_session(const SoapClient& client, long now) {
  TableLock lock(kSessionLock, TableLock::exclusive);
  std::vector<SoapSession> sessions = read_sessions(now);
  auto it = std::find_if(sessions.begin(), sessions.end(),
                         [&](const SoapSession& s) { return same_client(s, client); });
  if (it != sessions.end()) sessions.erase(it);
  return write_sessions(sessions);
}

}  // namespace orvik::soap
