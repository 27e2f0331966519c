// The administrator password form ("passwd": password, recovery switch,
// questions and answers) and the guest account form ("guestpasswd").
// Neither is ever accepted from a guest (the form table's guest rule).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "apply/form_fields.h"

namespace orvik::apply {

// The page's secrets arrive as Base64 of one wrapping character, the text
// and one more wrapping character; decoded they are at most this long.
inline constexpr std::size_t kWrappedPasswordMax = 35;
inline constexpr std::size_t kWrappedAnswerMax = 256;

// The text inside a wrapped secret; nullopt when the field is missing, its
// decoding is longer than `max` or shorter than the two wrapping
// characters, or the text holds a control character.
std::optional<std::string> unwrap_secret(std::optional<std::string_view> field, std::size_t max);

// Recovery settings first, in every case. Then, with all four secrets
// present: the old password must be the administrator's (else the result
// page is "check_passwd.htm" and nothing more changes); the answers are
// stored; a new password, when one is given, is stored too, and the session
// ends so that the browser logs in with it.
void passwd_form(FieldList fields, int action);

// The guest password and the guest login switch, committed at once.
void guestpasswd_form(FieldList fields, int action);

}  // namespace orvik::apply
