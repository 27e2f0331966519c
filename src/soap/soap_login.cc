/*
 * Answers the app's login and logout. Login checks both inputs against the stored administrator
 * credentials, opens a session for the calling client, and only then resets that client's failure
 * counts. Logout closes the caller's session.
 */
#include "soap/soap_login.h"

#include <string>

#include "core/config.h"
#include "platform/clock.h"
#include "soap/soap_lockout.h"
#include "soap/soap_response.h"
#include "soap/soap_secret_gate.h"
#include "soap/soap_sessions.h"

namespace orvik::soap {

void soap_login(SoapCall& call) {
  std::optional<std::string_view> name = soap_item("Username", *call.items);
  std::optional<std::string_view> password = soap_item("Password", *call.items);
  // Missing inputs are refused before any credential is read.
  if (!name || !password) {
    soap_respond_code(call.out, call.service, call.action, kCodeRefused);
    return;
  }
  // Copies: a store read is valid only until the next one.
  const std::string admin(core::config_get("http_username"));
  const std::string admin_password(core::config_get("http_passwd"));
  // The name and the decoded password go to one check; anything but a match is refused.
  if (check_secrets({{*name, admin}, {decoded_password(*password), admin_password}}) !=
      Verdict::match) {
    soap_respond_code(call.out, call.service, call.action, kCodeRefused);
    return;
  }
  const SoapClient& client = soap_state().client;
  const long now = platform::uptime_seconds();
  std::string token;
  // The token comes back through the out-parameter and is used only when the session was written.
  switch (soap_open_session(client, now, token)) {
    case Opened::table_full:
      soap_respond_code(call.out, call.service, call.action, kCodeSessionsFull);
      return;
    case Opened::not_written:
      soap_respond_code(call.out, call.service, call.action, kCodeRefused);
      return;
    case Opened::written:
      break;
  }
  // Cleared only once the session is stored, so a login that cannot open one leaves the counts as
  // they were.
  soap_clear_failures(client, now);
  // The cookie carries the token this login built, never whatever another
  // login left in /tmp/jwt_local meanwhile.
  soap_respond_code(call.out, call.service, call.action, kCodeOk, token);
}

void soap_logout(SoapCall& call) {
  bool written = soap_close_session(soap_state().client, platform::uptime_seconds());
  soap_respond_code(call.out, call.service, call.action, written ? kCodeOk : kCodeRefused);
}

}  // namespace orvik::soap
