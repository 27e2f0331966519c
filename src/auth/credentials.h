// HTTP Basic credentials: decoding the Authorization text and testing it
// against the administrator and guest accounts of the store.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::auth {

// Longest decoded "name:password" text.
inline constexpr std::size_t kCredentialsMax = 127;

// True when the text begins with "Basic " in any letter case.
bool is_basic(std::string_view authorization);

// Base64 with the standard alphabet; every other character, '=' included,
// is skipped. nullopt when the result would be longer than `max`.
std::optional<std::string> decode_base64(std::string_view encoded, std::size_t max);

// The Base64 text after the first six characters ("Basic "), decoded with
// the standard alphabet; every other character, '=' included, is skipped.
// nullopt when the result is longer than kCredentialsMax: such a text is
// refused, never cut into something that might match.
std::optional<std::string> decode_credentials(std::string_view authorization);

// Constant-time test of "name:password" (just "name:" for an empty password).
bool credentials_equal(std::string_view decoded, std::string_view name, std::string_view password);

// True when the decoded text contains the administrator name anywhere: the
// attempt is then an administrator's, whatever else it holds.
bool is_admin_attempt(std::string_view decoded);

// The credential test of every protected routing row (also used by the
// SOAP front and share browsing): non-zero when the Basic credentials are
// the administrator's or, with the guest account enabled, the guest's.
// Clears the challenge count when there are no credentials or the
// administrator's are right; raises the empty-password flag when the
// administrator password is empty.
int check_credentials(std::string_view authorization);

}  // namespace orvik::auth
