/*
 * Builds the signed login tokens. The claims object is assembled with a bounded, JSON-escaped
 * subject. Header and claims are base64-encoded and joined by a dot, and that text is signed with
 * HMAC-SHA-256 keyed by the upper-cased MAC; the hex digest becomes the third part. The hash and
 * base64 helpers each wrap one nettle call sequence, and every make_token call also overwrites the
 * latest-token file.
 */
#include "auth/tokens.h"

#include <nettle/base64.h>
#include <nettle/hmac.h>
#include <nettle/sha2.h>

#include <cstdio>

#include "auth/login_files.h"
#include "core/build_settings.h"

namespace orvik::auth {
namespace {

constexpr std::string_view kHeader = R"({"typ":"JWT","alg":"HS256"})";
constexpr std::string_view kClaimsHead = R"({"exp":")";
constexpr std::string_view kClaimsIssuer = R"(","iss":")";
constexpr std::string_view kClaimsSubject = R"(","sub":")";
constexpr std::string_view kClaimsTail = R"("})";
// The widest "exp" a long can print.
constexpr std::size_t kExpDigitsMax = 20;
// Even with the widest possible expiry, the fixed parts must fit in kClaimsMax, so the room
// computed in token_claims can never wrap below zero.
static_assert(kClaimsHead.size() + kExpDigitsMax + kClaimsIssuer.size() +
                      core::build::kTokenIssuer.size() + kClaimsSubject.size() +
                      kClaimsTail.size() <=
                  kClaimsMax,
              "the issuer leaves no room in the claims");

const std::uint8_t* bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// One byte of the subject as it stands inside a JSON string. Bytes outside
// printable ASCII are written as \u00XX so the object is valid JSON whatever
// the User-Agent holds.
std::string json_escaped(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  if (c < 0x20 || c >= 0x7f) {
    char buf[7];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    return buf;
  }
  return std::string(1, static_cast<char>(c));
}

// Lower-case hex, high nibble first: 32 bytes give 64 characters.
std::string hex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (std::uint8_t b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

}  // namespace

Digest sha256(std::string_view data) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, data.size(), bytes(data));
  Digest digest;
  sha256_digest(&ctx, digest.size(), digest.data());
  return digest;
}

Digest hmac_sha256(std::string_view message, std::string_view key) {
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), bytes(key));
  hmac_sha256_update(&ctx, message.size(), bytes(message));
  Digest digest;
  hmac_sha256_digest(&ctx, digest.size(), digest.data());
  return digest;
}

std::string base64_text(std::string_view text) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(text.size()), '\0');
  base64_encode_raw(out.data(), text.size(), bytes(text));
  return out;
}

std::string token_claims(std::string_view subject, long now) {
  std::string claims(kClaimsHead);
  // The expiry counts from the caller's `now`: now = 100 gives "3700".
  claims += std::to_string(now + kTokenLifetime);
  claims += kClaimsIssuer;
  claims += core::build::kTokenIssuer;
  claims += kClaimsSubject;
  // The subject is what gives way when the claims would grow too long.
  const std::size_t room = kClaimsMax - claims.size() - kClaimsTail.size();
  std::string sub;
  for (char c : subject) {
    std::string piece = json_escaped(static_cast<unsigned char>(c));
    // A piece that would overflow ends the subject there, so an escape is never split and no
    // shorter later piece slips in after the cut.
    if (sub.size() + piece.size() > room) break;
    sub += piece;
  }
  claims += sub;
  claims += kClaimsTail;
  return claims;
}

std::string make_token(std::string_view subject, long now, std::string_view mac) {
  std::string key(mac);
  // Only ASCII a-z are upper-cased, so a MAC given in either case signs the same token; an empty
  // MAC gives an empty key.
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string token = base64_text(kHeader) + "." + base64_text(token_claims(subject, now));
  // The signature covers "header.claims" as built so far, its base64 text included.
  token += "." + hex(hmac_sha256(token, key));
  replace_text_file(kLatestTokenFile, token);
  return token;
}

}  // namespace orvik::auth
