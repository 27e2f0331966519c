/*
 * Handles the administrator password form and the guest account form. unwrap_secret turns each
 * Base64 field into the text between its wrapping characters. passwd_form first copies the
 * recovery settings, then checks the old password before it stores the answers or a new password.
 * A password change is followed by the null-password flag update, the end of the session and a
 * detached user sync, in that order.
 */
#include "apply/password_forms.h"

#include <array>

#include "apply/field_map.h"
#include "auth/credentials.h"
#include "auth/secret_compare.h"
#include "auth/session.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/control_text.h"

namespace orvik::apply {
namespace {

// Shown when the old password does not match; nothing after the recovery settings is stored then.
constexpr std::string_view kWrongPasswordPage = "check_passwd.htm";

constexpr std::array<FieldMapping, 3> kRecoverySettings{{
    {"hidden_enable_recovery", "enable_password_recovery"},
    {"question1", "PWD_question1"},
    {"question2", "PWD_question2"},
}};

constexpr std::array<FieldMapping, 2> kGuestAccount{{
    {"wl_passphrase", "http_guestpwd"},
    {"wl_guestenable", "guest_enable"},
}};

}  // namespace

// Decodes at most `max` bytes, then drops the first and last character whatever they are:
// "*secret*" gives "secret" and "**" gives "". A one-byte decoding has no room for both and is
// refused.
std::optional<std::string> unwrap_secret(std::optional<std::string_view> field, std::size_t max) {
  if (!field) return std::nullopt;
  std::optional<std::string> decoded = auth::decode_base64(*field, max);
  if (!decoded || decoded->size() < 2) return std::nullopt;
  std::string text = decoded->substr(1, decoded->size() - 2);
  if (core::has_control_character(text)) return std::nullopt;
  return text;
}

void passwd_form(FieldList fields, int) {
  apply_field_map(kRecoverySettings, fields);

  const auto old_password = unwrap_secret(form_value("sysOldPasswd", fields), kWrappedPasswordMax);
  const auto new_password = unwrap_secret(form_value("sysNewPasswd", fields), kWrappedPasswordMax);
  const auto answer1 = unwrap_secret(form_value("answer1", fields), kWrappedAnswerMax);
  const auto answer2 = unwrap_secret(form_value("answer2", fields), kWrappedAnswerMax);
  // Any missing or bad secret ends the form silently, but the recovery settings copied above stay
  // stored.
  if (!old_password || !new_password || !answer1 || !answer2) return;

  // The answers open the password to anyone with the serial number, so they
  // change only with the password itself, like the password does.
  if (!auth::secrets_equal(*old_password, core::config_get("http_passwd"))) {
    core::request().result_page = std::string(kWrongPasswordPage);
    return;
  }
  store_setting("PWD_answer1", *answer1);
  store_setting("PWD_answer2", *answer2);
  // An empty new password keeps the current one: the form changed only the
  // recovery questions.
  if (new_password->empty()) return;
  store_setting("http_passwd", *new_password);
  auth::update_nullpass_flag();
  auth::logout_session();
  // This runs last, after the session has ended, and does not wait for the sync to finish.
  core::run_detached("sh /usr/sbin/user-sync > /dev/console");
}

void guestpasswd_form(FieldList fields, int) {
  apply_field_map(kGuestAccount, fields);
  // Unlike passwd_form, the guest settings are committed right away.
  core::config_commit();
}

}  // namespace orvik::apply
