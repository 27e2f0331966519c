// The one-use anti-forgery token of the settings forms ("timestamp"). A
// page's form header issues a token for its form key (the form's
// `submit_flag`, an operation name, or a fixed key such as "backup_save");
// the form posts it back in its action address and the form pipeline checks
// it. The store holds the valid token under the form key and the most recent
// token of any form under `timestamp`; tokens live in the working copy only
// and are never committed here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "template/token_form.h"

namespace orvik::template_ {

// Results of check_form_timestamp.
inline constexpr int kTokenAccepted = 0;
inline constexpr int kTokenRejected = 1;

// The setting holding the most recently issued token of any form.
inline constexpr std::string_view kLastTokenKey = "timestamp";
// The backup page's key: its token stays valid after use so that the backup
// can be downloaded again from the same page.
inline constexpr std::string_view kBackupSaveKey = "backup_save";

// Random words one token is made from: one for the length, one per digit.
using TokenDraws = std::array<std::uint32_t, 1 + kTokenDigitsMax>;

// The token of these draws: 8 + (draws[0] mod 9) digits, digit i being
// '0' + (draws[1 + i] mod 10).
std::string token_from_draws(const TokenDraws& draws);

// Issues a new token for `form_key` from the kernel's random source. The
// progress marker file of the key's previous token ("/tmp/" + that token,
// only when it has the token form) is removed, and the new token is stored
// under `timestamp` and under the key. "" when no random words could be had:
// nothing is stored then, and a form carrying the empty token is refused.
std::string issue_form_timestamp(std::string_view form_key);

// Checks the request's form token against the token stored under
// `form_key`. Accepted (kTokenAccepted) only when the stored value has the
// token form and equals the request's token; the key is then removed, except
// "backup_save". Otherwise writes the console line, raises the request's
// rejected flag and returns kTokenRejected; a stored value that is not a
// token is neither shown nor removed.
int check_form_timestamp(std::string_view form_key);

}  // namespace orvik::template_
