#include "auth/login_gate.h"

#include <fcntl.h>
#include <strings.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "auth/device_list.h"
#include "auth/login_files.h"
#include "auth/login_lock.h"
#include "auth/session.h"
#include "auth/unauthorized.h"
#include "core/body.h"
#include "core/config.h"
#include "core/responses/responses.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace orvik::auth {
namespace {

constexpr std::string_view kChangeUserPage = "change_user.html";
// The login level of a request whose credentials were accepted.
constexpr int kLoggedInLevel = 3;
constexpr std::string_view kSimpleConditionsPage = "simple_conditions.html";
// Extra bytes read after the declared body, for clients that send a CR LF
// beyond it.
constexpr int kTrailingBytes = 2;

// Console sites of the gate's challenges.
enum NoteSite : int {
  kSiteChangeUser = 1,
  kSiteChangeUserBusy = 2,
  kSiteIdle = 3,
  kSiteNoLogin = 4,
};

enum class Answer { serve, challenge, multi_login, guest_multi_login, index_page, logout_wait };

struct Decision {
  Answer answer = Answer::serve;
  bool drain = false;
  Challenge challenge;      // Answer::challenge
  std::string wait_target;  // Answer::logout_wait
  long wait_ms = 0;
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void note(int site) {
  if (core::config_match("auth", "1"))
    platform::console_printf("Restful-cgi---------- %s %d\n", "handle_http_request", site);
}

Decision challenge(bool drain, int site) {
  note(site);
  return {Answer::challenge, drain, prepare_challenge(), {}, 0};
}

Decision answer(Answer a, bool drain = false) { return {a, drain, {}, {}, 0}; }

// The page for the logout notice to move on to: the path under the web
// root. It lands in a script string, so anything but plain path characters
// is percent-encoded.
std::string wait_target(std::string_view path) {
  auto www = path.find("/www");
  std::string_view rest = www == std::string_view::npos ? std::string_view() : path.substr(www + 4);
  if (rest.empty()) return "/";
  std::string target;
  for (unsigned char c : rest) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '.' || c == '_' || c == '-';
    if (plain) {
      target += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      target += buf;
    }
  }
  return target;
}

// A change of user: the first request challenges, the next one with valid
// credentials logs the old user out. nullopt: carry on. The credentials are
// tested only when the change is under way (the test clears the challenge
// count).
template <typename CredentialTest>
std::optional<Decision> change_user(const CredentialTest& valid, int site) {
  if (core::read_status_code(kLoginChangeFile) != 1) {
    Decision d = challenge(false, site);
    core::write_status_code(kLoginChangeFile, 1);
    return d;
  }
  if (!valid()) return std::nullopt;
  logout_session();
  core::write_status_code(kNoNeedAuthFile, 1);
  core::write_status_code(kLoginChangeFile, 0);
  return answer(Answer::index_page);
}

// The notice shown right after a logout on the start, index and top pages.
std::optional<Decision> logout_notice(std::string_view path) {
  if (!contains(path, "start.htm") && !contains(path, "index.htm") && !contains(path, "top.html"))
    return std::nullopt;
  const long logout_time = read_seconds(kLogoutTimeFile);
  const long remaining = logout_time - platform::uptime_seconds() + 1;
  const std::string delay = core::read_first_line(kLogoutDelayFile);
  if (logout_time > 0 && remaining <= 0) {
    clear_text_file(kLogoutTimeFile);
    core::write_text_file("0", kLogoutDelayFile);
    return std::nullopt;
  }
  if ((logout_time > 0 && remaining == 1) || (remaining > 0 && delay.starts_with('1'))) {
    core::write_text_file("1", kLogoutDelayFile);
    return Decision{Answer::logout_wait, false, {}, wait_target(path), remaining * 1000};
  }
  return std::nullopt;
}

Decision decide(core::RequestContext& ctx, const core::UrlHandler& row) {
  LoginStateLock lock;
  const Authorization authorization = ctx.authorization;
  auto valid = [&] { return row.auth(ctx.authorization.value_or("")) != 0; };

  remember_device(ctx.device_id);

  if (strcasecmp(ctx.method.c_str(), "GET") == 0 && !core::config_match("new_sold_board", "1") &&
      !core::config_match("set_simple_TC", "1")) {
    // The terms must be accepted first.
    ctx.script_path = kSimpleConditionsPage;
  } else if (contains(ctx.script_path, kChangeUserPage)) {
    if (auto d = change_user(valid, kSiteChangeUser)) return *d;
  }

  if (other_session_active(ctx.client_address, authorization)) {
    if (ctx.rest_request) {
      ctx.login_level = 0;
      return answer(Answer::serve);
    }
    if (!contains(ctx.script_path, kChangeUserPage)) return answer(Answer::multi_login);
    if (auto d = change_user(valid, kSiteChangeUserBusy)) return *d;
  }

  if (auto d = logout_notice(ctx.script_path)) return *d;

  if (core::read_status_code(kNoNeedAuthFile) == 1 && valid()) {
    core::write_status_code(kNoNeedAuthFile, 1);
    const int result = check_session(ctx.client_address, authorization);
    if (result == kSessionAccepted) {
      ctx.login_level = kLoggedInLevel;
      return answer(Answer::serve);
    }
    if (ctx.rest_request) {
      ctx.login_level = 0;
      return answer(Answer::serve);
    }
    switch (result) {
      case kSessionGuestsFull:
        if (!contains(ctx.script_path, kChangeUserPage))
          return answer(Answer::guest_multi_login, true);
        logout_session();
        return answer(Answer::index_page, true);
      case kSessionAdminBusy:
        return answer(Answer::multi_login, true);
      default:
        // Idle, or a session that could not be recorded: log in again.
        return challenge(true, kSiteIdle);
    }
  }

  end_session_if_owner(ctx.client_address, authorization);
  if (core::read_status_code(kNoNeedAuthFile) == 1 && ctx.authorization)
    log_login_failure(ctx.client_address);
  core::write_status_code(kNoNeedAuthFile, 1);
  if (ctx.rest_request) {
    ctx.login_level = 0;
    return answer(Answer::serve);
  }
  return challenge(true, kSiteNoLogin);
}

// The rest of the body, and then up to two bytes more without waiting.
void drain(std::FILE* in) {
  core::drain_body(in);
  int fd = fileno(in);
  int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  for (int i = 0; i < kTrailingBytes && std::fgetc(in) != EOF; ++i) {
  }
  std::clearerr(in);
  ::fcntl(fd, F_SETFL, flags);
}

}  // namespace

bool login_gate(core::RequestContext& ctx, const core::UrlHandler& row, std::FILE* out,
                std::FILE* in) {
  const Decision d = decide(ctx, row);
  if (d.answer == Answer::serve) return true;
  if (d.drain) drain(in);
  switch (d.answer) {
    case Answer::serve:
      break;
    case Answer::challenge:
      write_challenge(out, d.challenge);
      break;
    case Answer::multi_login:
      core::send_redirect_page(out, core::RedirectTarget::multi_login);
      break;
    case Answer::guest_multi_login:
      core::send_redirect_page(out, core::RedirectTarget::guest_multi_login);
      break;
    case Answer::index_page:
      core::send_redirect_page(out, core::RedirectTarget::index_page);
      break;
    case Answer::logout_wait:
      core::send_logout_wait_page(out, d.wait_target, d.wait_ms);
      break;
  }
  std::fflush(out);
  return false;
}

}  // namespace orvik::auth
