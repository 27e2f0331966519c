// The login state kept across request processes: one administrator session
// (holder address, MAC, interface and last stamp) and eight guest places,
// with the 300-second idle limit, logout and the forced prompt after it.
// Every function takes the login-state lock itself (auth/login_lock.h).
#pragma once

#include <optional>
#include <string_view>

namespace orvik::auth {

// Results of check_session.
enum SessionResult : int {
  kSessionRefused = 0,  // no Basic credentials, or the guest file is unusable
  kSessionAccepted = 1,
  kSessionIdle = 2,        // idle limit passed: log in again
  kSessionAdminBusy = 3,   // another administrator client is active
  kSessionGuestsFull = 4,  // no guest place free
};

using Authorization = std::optional<std::string_view>;

// After valid credentials: applies the administrator rules when the
// credentials contain the administrator name, the guest rules otherwise,
// and records the client. Sets `http_loginname` to the account's name.
int check_session(std::string_view client, Authorization authorization);

// True when a different client holds an active administrator session. A
// colliding holder idle for more than 300 seconds is logged out instead.
// Only while credentials are honoured; guests never collide.
bool other_session_active(std::string_view client, Authorization authorization);

// For a request without credentials from the session holder (same MAC, or
// same address when the holder's MAC is unknown): ends the session.
void end_session_if_owner(std::string_view client, Authorization authorization);

// Ends the caller's session (the guest's place, or the administrator
// session when the request is not a guest's) and forces a new prompt.
void logout_session();

// logout_session, then notes the time of the logout for the notice page.
void logout_with_notice();

// "/tmp/AUTH_nullpass": 1 when `http_passwd` is empty, else 0. Every
// password change calls it before logout_session.
void update_nullpass_flag();

// Syslog: "[admin login failure] from source <address>," ("remote" for a
// client outside the LAN bridge).
void log_login_failure(std::string_view client);

}  // namespace orvik::auth
