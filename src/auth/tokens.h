// Signed login tokens: the text of both login cookies (the web's auth_token
// and the app's jwt_local). They look like HMAC-SHA-256 web tokens; nothing
// on the router parses one, holders hand them back and they are compared as
// text with the stored copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvik::auth {

using Digest = std::array<std::uint8_t, 32>;

// Longest claims object, in characters.
inline constexpr std::size_t kClaimsMax = 127;
// Tokens issued now expire this many seconds of uptime later.
inline constexpr long kTokenLifetime = 3600;
// The most recently built token, replaced by every build.
inline constexpr std::string_view kLatestTokenFile = "/tmp/jwt_local";

Digest sha256(std::string_view data);
Digest hmac_sha256(std::string_view message, std::string_view key);

// Standard alphabet, '=' padding, no line breaks.
std::string base64_text(std::string_view text);

// {"exp":"<now+3600>","iss":"<issuer>","sub":"<subject>"} with the subject
// escaped as a JSON string and cut (never inside an escape) so that the
// object stays within kClaimsMax characters.
std::string token_claims(std::string_view subject, long now);

// base64(header) "." base64(claims) "." hex(HMAC-SHA-256), keyed by the MAC
// with a-z in upper case. Also replaces /tmp/jwt_local with the token.
std::string make_token(std::string_view subject, long now, std::string_view mac);

}  // namespace orvik::auth
