/*
 * Guards secret comparisons for the SOAP handlers: a locked client is refused first, every secret
 * in the list is compared, and a mismatch records at most one failed login per call through the
 * shared request state.
 */
#include "soap/soap_secret_gate.h"

#include "auth/secret_compare.h"
#include "core/text/escape.h"
#include "platform/clock.h"
#include "soap/soap_client.h"
#include "soap/soap_lockout.h"

namespace orvik::soap {

Verdict check_secrets(std::initializer_list<Secret> secrets) {
  if (client_locked()) return Verdict::locked;
  bool all = true;
  for (const Secret& s : secrets) {
    bool same = s.ignore_case ? auth::secrets_equal_ignoring_case(s.presented, s.expected)
                              : auth::secrets_equal(s.presented, s.expected);
    // same is computed before the &&, so a failed secret never skips the comparisons after it. An
    // empty list leaves all true and yields match.
    all = all && same;
  }
  if (all) return Verdict::match;
  count_failure();
  return Verdict::mismatch;
}

void count_failure() {
  SoapRequestState& state = soap_state();
  if (state.failure_recorded) return;
  state.failure_recorded = true;
  soap_record_failure(state.client, platform::uptime_seconds());
}

bool client_locked() { return soap_is_locked(soap_state().client, platform::uptime_seconds()); }

std::string decoded_password(std::string_view raw) {
  if (raw.size() > core::kUnescapeInputMax) return std::string(raw);
  return core::unescape_html_text(raw);
}

}  // namespace orvik::soap
