// Who is calling: the pair (hardware address, User-Agent) that identifies an
// app client in the session, failure and registration tables, made once per
// request so that every check judges the same values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvik::soap {

// The User-Agent is kept and compared to this many characters in the tables.
inline constexpr std::size_t kAgentMax = 64;

struct SoapClient {
  std::string address;  // REMOTE_ADDR
  std::string mac;      // from the neighbour tables, lower case as the kernel prints it; "" when unknown
  // The User-Agent with line feeds, carriage returns and tabs removed (a
  // table holds one field per line), cut to kAgentMax.
  std::string agent;
  // The same without the cut: the registration list holds whole lines.
  std::string agent_line;
};

// Builds the identity from the request's address and MAC and the
// HTTP_USER_AGENT text (absent counts as empty).
SoapClient make_client(std::string_view address, std::string_view mac, std::string_view user_agent);

// Per-request SOAP state.
struct SoapRequestState {
  SoapClient client;
  // One call counts as at most one failed login, however many of its checks fail.
  bool failure_recorded = false;
};
SoapRequestState& soap_state();

}  // namespace orvik::soap
