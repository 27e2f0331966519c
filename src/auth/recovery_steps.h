// The two steps of a password recovery, posted to recover.cgi without a
// login: the serial number, then the answers to the two security questions.
// Each step names the page the browser is shown next.
#pragma once

#include <optional>
#include <string_view>

namespace orvik::auth {

// The pages of a recovery, as result page names.
inline constexpr std::string_view kRecoveryStartPage = "unauth.cgi";
inline constexpr std::string_view kRecoveryQuestionsPage = "securityquestions.cgi";
inline constexpr std::string_view kRecoveredPage = "passwordrecovered.cgi";

// "match_sn": the typed serial number against the device's, ignoring case.
// Right: `serial_num_match` "1", the recovery is bound to this client, the
// question page. Wrong, refused by the attempt limit, or recovery not set
// up: `enter_sn_again` "1" and `last_error_sn`, the start page.
std::string_view match_serial_number(std::optional<std::string_view> typed);

// "security_question": the two answers against the stored ones, ignoring
// case. Only the client the recovery is bound to gets past the start page.
// Right: `security_answer_match` "1", the result page. Wrong or refused by
// the attempt limit: `enter_answer_again` "1" (the typed answers are not
// kept), the question page again.
std::string_view answer_security_questions(std::optional<std::string_view> answer1,
                                           std::optional<std::string_view> answer2);

}  // namespace orvik::auth
