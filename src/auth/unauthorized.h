// The 401 challenge that makes a browser ask for the login, carrying a
// fresh auth_token cookie. The fourth challenge in a row to one browser is a
// 200 page instead, whose script sends the user to password recovery.
#pragma once

#include <cstdio>
#include <string>

namespace orvik::auth {

// What a challenge writes, decided while the login state is locked.
struct Challenge {
  bool unauthorized = true;   // 401 with the cookie; false: the 200 page
  std::string extra_headers;  // Set-Cookie and WWW-Authenticate lines
};

// The state side of a challenge: issues the token (stored in
// "/tmp/auth_token_" + MAC), counts the challenge for the browser and forgets
// a matched serial number. The caller holds the login-state lock.
Challenge prepare_challenge();

// The response of a prepared challenge: headers, the page, flush.
void write_challenge(std::FILE* out, const Challenge& challenge);

// Both, for callers outside the login gate.
void send_unauthorized(std::FILE* out);

}  // namespace orvik::auth
