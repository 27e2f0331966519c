/*
 * Issues the login challenge in two steps. prepare_challenge updates the login files and returns a
 * Challenge value, and write_challenge then sends that value. send_unauthorized runs them in that
 * order, holding the lock only for the first. Each challenge stores a fresh empty-subject token
 * for the client's MAC, and a per-browser count decides between the 401 with its cookie and the
 * plain 200 page.
 */
#include "auth/unauthorized.h"

#include <strings.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "auth/login_files.h"
#include "auth/login_lock.h"
#include "auth/tokens.h"
#include "core/request_context.h"
#include "core/responses/responses.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace orvik::auth {
namespace {

// Challenges in a row before the recovery page is shown instead.
constexpr std::string_view kChallengesBeforeRecovery = "eee";

constexpr std::string_view kChallengePage =
    "<html><head><meta http-equiv='Pragma' content='no-cache'><meta http-equiv='Cache-Control' "
    "content='no-cache'><title> 401 Authorization</title>\n<script language=\"javascript\" "
    "type=\"text/javascript\">\nfunction cancelevent()\n{\n\ttop/*can not "
    "remove*/.location.href='/unauth.cgi';\n}\n</script>\n</head><body "
    "onload=cancelevent()></body></html>";

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The cookie's copy for device programs that check it.
void store_token(std::string_view mac, std::string_view token) {
  // The MAC comes from the kernel's tables; a separator in it would make
  // this another file's name.
  if (mac.find('/') != std::string_view::npos) return;
  std::string path = std::string(kAuthTokenPrefix) + std::string(mac);
  core::write_text_file(token, std::string_view(path).substr(0, kAuthTokenPathMax));
}

}  // namespace

Challenge prepare_challenge() {
  const core::RequestContext& ctx = core::request();
  std::string token = make_token("", platform::uptime_seconds(), ctx.client_mac);
  store_token(ctx.client_mac, token);

  // A different browser restarts the count: its id is recorded and the error count cleared, so
  // counts never carry over between browsers; ids are compared case-insensitively.
  if (!iequals(core::read_first_line(kLoginBrowserFile), ctx.device_id)) {
    core::write_text_file(ctx.device_id, kLoginBrowserFile);
    clear_text_file(kLoginErrorFile);
  }
  Challenge challenge;
  std::string count = core::read_first_line(kLoginErrorFile);
  // The count grows by one 'e' per challenge: "" to "e", "e" to "ee", "ee" to "eee", each giving a
  // 401; on "eee" it is cleared and the fourth challenge becomes the 200 page.
  if (count != kChallengesBeforeRecovery) {
    core::write_text_file(count + "e", kLoginErrorFile);
    challenge.extra_headers = "Set-Cookie: auth_token=" + token +
                              "; Path=/;\r\nWWW-Authenticate: Basic realm=\"TARVONE ZT640\"";
  } else {
    clear_text_file(kLoginErrorFile);
    challenge.unauthorized = false;
  }
  // The matched serial-number file is removed on every challenge whenever host_path gives it a
  // path.
  std::string matched = platform::host_path(kMatchedSnFile);
  if (!matched.empty()) ::unlink(matched.c_str());
  return challenge;
}

void write_challenge(std::FILE* out, const Challenge& challenge) {
  if (challenge.unauthorized) {
    core::send_headers(out, 401, "Unauthorized", challenge.extra_headers, "text/html");
  } else {
    core::send_headers(out, 200, "OK", std::nullopt, "text/html");
  }
  std::fwrite(kChallengePage.data(), 1, kChallengePage.size(), out);
  std::fflush(out);
}

void send_unauthorized(std::FILE* out) {
  Challenge challenge;
  {
    LoginStateLock lock;
    challenge = prepare_challenge();
  }
  write_challenge(out, challenge);
}

}  // namespace orvik::auth
