/*
 * Checks HTTP Basic credentials against the administrator and guest accounts in the config store.
 * check_credentials tests the Basic prefix and decodes the Base64 payload under a length cap. It
 * then compares the decoded text by SHA-256 digest against name:password for the administrator, or
 * for the guest when guest_enable is 1. Along the way it clears the login-error file and writes
 * the empty-password status file.
 */
#include "auth/credentials.h"

#include <nettle/memops.h>
#include <strings.h>

#include <cstdlib>

#include "auth/login_files.h"
#include "auth/tokens.h"
#include "core/config.h"
#include "core/text/base64_alphabet.h"
#include "core/text/status_files.h"

namespace orvik::auth {
namespace {

constexpr std::string_view kBasic = "Basic ";

}  // namespace

bool is_basic(std::string_view authorization) {
  return authorization.size() >= kBasic.size() &&
         strncasecmp(authorization.data(), kBasic.data(), kBasic.size()) == 0;
}

std::optional<std::string> decode_credentials(std::string_view authorization) {
  std::string_view encoded = authorization.size() > kBasic.size()
                                 ? authorization.substr(kBasic.size())
                                 : std::string_view();
  return decode_base64(encoded, kCredentialsMax);
}

std::optional<std::string> decode_base64(std::string_view encoded, std::size_t max) {
  std::string out;
  unsigned bits = 0;
  int nbits = 0;
  for (char c : encoded) {
    int v = core::base64_value(c);
    if (v == core::kNotBase64) continue;
    // Only the low 16 bits are kept, and fewer than 8 pending bits plus 6 new ones never exceed
    // that. Example: "YWRt" gives 6 bits, then 12 bits (emits 'a', leaving 4), then 10 bits (emits
    // 'd', leaving 2), then 8 bits (emits 'm', leaving 0).
    bits = ((bits << 6) | static_cast<unsigned>(v)) & 0xffffu;
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      // The size is checked before appending, so a text one byte over max is refused whole rather
      // than cut short.
      if (out.size() == max) return std::nullopt;
      out += static_cast<char>((bits >> nbits) & 0xffu);
    }
  }
  return out;
}

bool credentials_equal(std::string_view decoded, std::string_view name, std::string_view password) {
  std::string expected(name);
  expected += ':';
  expected += password;
  // Digests have one length, so the comparison takes the same time whatever
  // the texts are and wherever they differ.
  Digest a = sha256(decoded);
  Digest b = sha256(expected);
  // memeql_sec returns non-zero when the two buffers are equal.
  return memeql_sec(a.data(), b.data(), a.size()) != 0;
}

bool is_admin_attempt(std::string_view decoded) {
  return decoded.find(core::config_get("http_username")) != std::string_view::npos;
}

int check_credentials(std::string_view authorization) {
  if (!is_basic(authorization)) {
    clear_text_file(kLoginErrorFile);
    return 0;
  }
  std::optional<std::string> decoded = decode_credentials(authorization);
  if (!decoded) return 0;
  std::string admin(core::config_get("http_username"));
  if (admin.empty()) return 0;
  // This branch is taken whenever the administrator name appears anywhere in the text. Such a text
  // is therefore never tried against the guest account, even when the administrator password
  // fails.
  if (decoded->find(admin) != std::string::npos) {
    std::string password(core::config_get("http_passwd"));
    // The status file is written before the comparison, so even a failed attempt records that the
    // administrator password is empty.
    if (password.empty()) core::write_status_code(kNullpassFile, 1);
    if (!credentials_equal(*decoded, admin, password)) return 0;
    clear_text_file(kLoginErrorFile);
    return 1;
  }
  // atoi turns an unset or non-numeric guest_enable into 0, which keeps the guest account off. The
  // copy gives atoi a terminated string.
  if (std::atoi(std::string(core::config_get("guest_enable")).c_str()) != 1) return 0;
  std::string guest(core::config_get("http_guestname"));
  if (guest.empty()) return 0;
  return credentials_equal(*decoded, guest, core::config_get("http_guestpwd")) ? 1 : 0;
}

}  // namespace orvik::auth
