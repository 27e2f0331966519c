/*
 * Builds the per-request client identity and keeps it in one function-local static that every
 * check of the request reads.
 */
#include "soap/soap_client.h"

namespace orvik::soap {

SoapClient make_client(std::string_view address, std::string_view mac, std::string_view user_agent) {
  SoapClient c;
  c.address = address;
  c.mac = mac;
  for (char ch : user_agent)
    if (ch != '\n' && ch != '\r' && ch != '\t') c.agent_line += ch;
  c.agent = c.agent_line.substr(0, kAgentMax);
  return c;
}

SoapRequestState& soap_state() {
  static SoapRequestState state;
  return state;
}

}  // namespace orvik::soap
