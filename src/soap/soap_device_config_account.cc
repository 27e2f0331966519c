// Restart and factory reset, the administrator password, its recovery
// questions, and the end of a web session.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "auth/recovery_state.h"
#include "auth/session.h"
#include "configstore.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/serial_number.h"
#include "core/text/control_text.h"
#include "core/text/validate.h"
#include "platform/clock.h"
#include "soap/soap_device_config.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"
#include "soap/soap_secret_gate.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "DeviceConfig";
constexpr int kCodeWrongPassword = 1;
constexpr int kCodeWrongSerial = 2;
// Shares the value 2 with kCodeWrongSerial; different actions send them.
constexpr int kCodeWrongAnswers = 2;
constexpr int kCodeNoRecovery = 3;
constexpr int kCodeOldPasswordWrong = 702;
constexpr std::size_t kPasswordMax = 32;
constexpr std::size_t kAnswerMax = 64;

// A password or answer: within the limit and without control characters.
bool is_secret_text(std::optional<std::string_view> text, std::size_t max) {
  // Absent text fails while empty text passes; the limit counts bytes.
  return text && text->size() <= max && !core::has_control_character(*text);
}

// An unreadable serial becomes empty, and callers treat that as a mismatch without comparing.
std::string serial() { return core::serial_number().value_or(""); }

}  // namespace

void reboot(SoapCall& call) {
  core::reboot_later();
  soap_respond(call.out, soap_empty_reply(kService, "Reboot", kCodeOk, Opening::wide));
}

void load_default(SoapCall& call) {
  constexpr std::string_view kElement = "LoadDefault";
  const std::optional<std::string_view> value = soap_item("NewLoaddefault", *call.items);
  if (!value) return soap_respond_code(call.out, kService, kElement, kCodeInvalid);
  // Only a value that starts with '1' resets. Any other value that is present, such as "0", still
  // answers OK and changes nothing.
  if (value->starts_with('1')) {
    config_default();
    core::reboot_later();
  }
  soap_respond_code(call.out, kService, kElement, kCodeOk);
}

void reset_to_factory_default(SoapCall& call) {
  const std::optional<std::string_view> password = soap_item("RouterPassword", *call.items);
  const std::optional<std::string_view> typed_serial = soap_item("SerialNumber", *call.items);
  const std::string stored(core::config_get("http_passwd"));
  int code = kCodeOk;
  // The password is checked first, and the serial only after it matches, so a wrong password
  // answers 1 whatever serial was sent.
  if (!password || check_secrets({{*password, stored}}) != Verdict::match) {
    code = kCodeWrongPassword;
  } else {
    const std::string device_serial = serial();
    // An empty device serial refuses the reset with code 2 whatever serial was typed.
    if (!typed_serial || device_serial.empty() ||
        check_secrets({{*typed_serial, device_serial}}) != Verdict::match)
      code = kCodeWrongSerial;
  }
  if (code == kCodeOk) {
    config_default();
    core::reboot_later();
  }
  soap_respond_code(call.out, kService, "ResetToFactoryDefault", code);
}

void update_admin_password(SoapCall& call) {
  constexpr std::string_view kAction = "UpdateAdminPassword";
  auto answer = [&](int code) { soap_respond(call.out, soap_empty_reply(kService, kAction, code, Opening::wide)); };
  const SoapItems& items = *call.items;
  const std::optional<std::string_view> old_password = soap_item("OldPassword", items);
  const std::optional<std::string_view> new_password = soap_item("NewPassword", items);
  const std::optional<char> recovery = switch_input(soap_item("NewEnableRecovery", items));
  // All three inputs are checked before any stored secret is compared. The recovery switch must be
  // a value switch_input accepts.
  if (!is_secret_text(old_password, kPasswordMax) || !is_secret_text(new_password, kPasswordMax) || !recovery)
    return answer(kCodeInvalid);
  const std::string stored(core::config_get("http_passwd"));
  // The old password goes through decoded_password before it is compared, and the new one is
  // stored the same way, so both are in the stored form.
  if (check_secrets({{decoded_password(*old_password), stored}}) != Verdict::match)
    return answer(kCodeOldPasswordWrong);
  const bool with_recovery = *recovery == '1';
  const std::optional<std::string_view> question1 = soap_item("NewSecurityQuestion1", items);
  const std::optional<std::string_view> answer1 = soap_item("NewAnswer1", items);
  const std::optional<std::string_view> question2 = soap_item("NewSecurityQuestion2", items);
  const std::optional<std::string_view> answer2 = soap_item("NewAnswer2", items);
  // Question numbers must be 1 to 9 and 1 to 8. The questions and answers are required only when
  // recovery is turned on.
  if (with_recovery && (!core::is_integer_in_range(question1, 1, 9) || !is_secret_text(answer1, kAnswerMax) ||
                        !core::is_integer_in_range(question2, 1, 8) || !is_secret_text(answer2, kAnswerMax)))
    return answer(kCodeInvalid);

  // Nothing is written until every check has passed, so a refused call leaves the settings
  // unchanged.
  core::config_set("http_passwd", decoded_password(*new_password));
  core::config_set("enable_password_recovery", with_recovery ? "1" : "0");
  // Turning recovery off keeps the old questions and answers stored.
  if (with_recovery) {
    core::config_set("PWD_question1", *question1);
    core::config_set("PWD_answer1", *answer1);
    core::config_set("PWD_question2", *question2);
    core::config_set("PWD_answer2", *answer2);
  }
  // Runs after the keys change: the null-password flag is recomputed, the current session ends and
  // user-sync runs detached, all before the OK answer.
  auth::update_nullpass_flag();
  auth::logout_session();
  core::run_detached("sh /usr/sbin/user-sync >/dev/console");
  answer(kCodeOk);
}

void get_security_questions(SoapCall& call) {
  long first = 0;
  long second = 0;
  int code = kCodeWrongPassword;
  // With recovery off, the answer carries code 1 and both questions as 0.
  if (core::config_match("enable_password_recovery", "1")) {
    const std::string_view q1 = core::config_get("PWD_question1");
    const std::string_view q2 = core::config_get("PWD_question2");
    // A stored question outside its range is sent as 0 while the code stays OK; the number is read
    // from the first character.
    if (core::is_integer_in_range(q1, 1, 9)) first = q1[0] - '0';
    if (core::is_integer_in_range(q2, 1, 8)) second = q2[0] - '0';
    code = kCodeOk;
  }
  soap_respond(call.out, SoapReply(kService, "GetSecurityQuestions", Opening::wide)
                             .line("NewSecurityQuestion1", first)
                             .line("NewSecurityQuestion2", second)
                             .finish(code));
}

void recover_admin_password(SoapCall& call) {
  const SoapItems& items = *call.items;
  int code = kCodeOk;
  const std::optional<std::string_view> typed_serial = soap_item("SerialNumber", items);
  const std::optional<std::string_view> question1 = soap_item("NewSecurityQuestion1", items);
  const std::optional<std::string_view> answer1 = soap_item("NewAnswer1", items);
  const std::optional<std::string_view> question2 = soap_item("NewSecurityQuestion2", items);
  const std::optional<std::string_view> answer2 = soap_item("NewAnswer2", items);
  // Checked in order: recovery unavailable (3), then missing or out-of-range inputs, then the
  // serial (1), then the answers and questions (2).
  if (!auth::recovery_available()) {
    code = kCodeNoRecovery;
  } else if (!typed_serial || !core::is_integer_in_range(question1, 1, 9) || !answer1 ||
             !core::is_integer_in_range(question2, 1, 8) || !answer2) {
    code = kCodeInvalid;
  } else {
    const std::string device_serial = serial();
    if (device_serial.empty() ||
        check_secrets({{*typed_serial, device_serial, true}}) != Verdict::match) {
      code = kCodeWrongPassword;
    } else if (check_secrets({{*answer1, core::config_get("PWD_answer1"), true},
                              {*answer2, core::config_get("PWD_answer2"), true},
                              {*question1, core::config_get("PWD_question1"), true},
                              {*question2, core::config_get("PWD_question2"), true}}) != Verdict::match) {
      code = kCodeWrongAnswers;
    }
  }
  std::string user;
  std::string password;
  // The timestamp is recorded and the credentials filled only on success; otherwise both elements
  // go out empty.
  if (code == kCodeOk) {
    const std::time_t now = platform::now();
    std::tm local{};
    char stamp[128] = "";
    // If localtime_r fails, the stamp stays empty and is stored anyway.
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%A, %b %d, %Y %T", &local);
    core::config_set("password_recovered_timestamp", stamp);
    user = "admin";
    // The stored password goes into the reply as element text, so it is XML-escaped first.
    password = xml_escape(core::config_get("http_passwd"));
  }
  soap_respond(call.out, SoapReply(kService, "RecoverAdminPassword")
                             .line("AdminUserName", user)
                             .line("AdminPassword", password)
                             .finish(code));
}

void web_logout(SoapCall& call) {
  auth::logout_with_notice();
  soap_respond_code(call.out, kService, "WebLogout", kCodeOk);
}

}  // namespace orvik::soap
