#include "auth/recovery_steps.h"

#include <string>

#include "auth/recovery_attempts.h"
#include "auth/recovery_state.h"
#include "auth/secret_compare.h"
#include "core/config.h"
#include "core/serial_number.h"
#include "platform/clock.h"

namespace orvik::auth {
namespace {

// The start page's serial number field takes this many characters; a longer
// post is kept only that far.
constexpr std::size_t kSerialFieldMax = 13;

bool serial_matches(std::string_view typed) {
  std::string device = core::serial_number().value_or("");
  // Both are compared even when one is empty, so the time says nothing.
  bool same = secrets_equal_ignoring_case(typed, device);
  return same && !device.empty();
}

bool answer_matches(std::optional<std::string_view> typed, std::string_view key) {
  std::string stored(core::config_get(key));
  bool same = secrets_equal_ignoring_case(typed.value_or(""), stored);
  return same && typed.has_value();
}

}  // namespace

std::string_view match_serial_number(std::optional<std::string_view> typed) {
  const std::string client = recovery_client();
  const long now = platform::uptime_seconds();
  if (recovery_available() && begin_recovery_attempt(client, now)) {
    if (typed && serial_matches(*typed)) {
      // A right serial number does not clear earlier wrong answers: it is
      // printed on the device, the answers are the secret.
      withdraw_recovery_attempt(client, now);
      core::config_set("serial_num_match", "1");
      bind_recovery_to_caller();
      return kRecoveryQuestionsPage;
    }
  }
  core::config_set("enter_sn_again", "1");
  core::config_set("last_error_sn", typed.value_or("").substr(0, kSerialFieldMax));
  return kRecoveryStartPage;
}

std::string_view answer_security_questions(std::optional<std::string_view> answer1,
                                           std::optional<std::string_view> answer2) {
  if (!recovery_available() || recovery_owner() != RecoveryOwner::caller) return kRecoveryStartPage;
  const std::string client = recovery_client();
  if (begin_recovery_attempt(client, platform::uptime_seconds())) {
    // Both are compared whatever the first gives.
    bool first = answer_matches(answer1, "PWD_answer1");
    bool second = answer_matches(answer2, "PWD_answer2");
    if (first && second) {
      forget_recovery_attempts(client);
      core::config_set("security_answer_match", "1");
      return kRecoveredPage;
    }
  }
  core::config_set("enter_answer_again", "1");
  return kRecoveryQuestionsPage;
}

}  // namespace orvik::auth
