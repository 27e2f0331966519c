// The one gate in front of every secret the SOAP interface compares (the app
// login, Authenticate, the Basic pass, the session token, and the password
// recovery, factory reset and password change actions): a locked-out client
// is refused before anything is compared, the comparison takes constant
// time, and every mismatch counts as a failed login.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::soap {

enum class Verdict {
  locked,    // refused without a comparison
  mismatch,  // compared, wrong; the failure is counted
  match,
};

struct Secret {
  std::string_view presented;
  std::string_view expected;
  bool ignore_case = false;
};

// All secrets are compared (no early exit); one failure is counted when any differs.
Verdict check_secrets(std::initializer_list<Secret> secrets);

// Counts one failed login for this call's client; a call counts at most once.
void count_failure();

// True while this call's client is locked out.
bool client_locked();

// A password as the app sends it, with the page scripts' entities decoded.
// A text longer than the decoder takes is compared as it is, never cut into
// something that might match.
std::string decoded_password(std::string_view raw);

}  // namespace orvik::soap
