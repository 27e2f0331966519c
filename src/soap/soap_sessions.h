// App sessions: SOAPLogin opens one per client (hardware address and
// User-Agent) with a signed token that travels in the jwt_local cookie; later
// calls present the cookie. A session ends at SOAPLogout, after 300 idle
// seconds or 3,600 seconds after login, whichever comes first.
//
//   /tmp/soap_sessions   per session: "idle_timeout<n>=", "agent<n>=",
//                        "mac<n>=", "token<n>=", "expire<n>=" lines, then
//                        "num=<count>;"; rewritten whole under an exclusive
//                        flock on /tmp/soap_sessions.lock
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "soap/soap_client.h"

namespace orvik::soap {

inline constexpr std::string_view kSessionFile = "/tmp/soap_sessions";
inline constexpr std::string_view kSessionLock = "/tmp/soap_sessions.lock";
inline constexpr long kSessionIdleSeconds = 300;
inline constexpr long kSessionLifeSeconds = 3600;
// Longest cookie token taken from the Cookie header.
inline constexpr std::size_t kPresentedTokenMax = 511;

struct SoapSession {
  long idle_deadline = 0;
  std::string agent;
  std::string mac;
  std::string token;
  long expiry = 0;
};

// The valid sessions at `now` (expired and malformed ones are gone).
std::vector<SoapSession> read_sessions(long now);
// Rewrites the table; the console line when it cannot be written.
bool write_sessions(const std::vector<SoapSession>& sessions);

// The jwt_local value of a Cookie header: after "jwt_local=" up to ';' or
// the end, at most kPresentedTokenMax characters.
std::optional<std::string> presented_token(std::string_view cookie_header);

// Admits the call when the client's session holds the presented token, and
// moves its idle deadline. Goes through the secret gate.
bool soap_token_check(std::optional<std::string_view> cookie_header, long now);

enum class Opened { written, table_full, not_written };
// Opens (or renews in its place) the client's session with a new token.
Opened soap_open_session(const SoapClient& client, long now, std::string& token);
// Ends the client's session; false when the table could not be written.
bool soap_close_session(const SoapClient& client, long now);

}  // namespace orvik::soap
