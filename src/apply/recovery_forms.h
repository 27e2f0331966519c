// The two password-recovery forms of recover.cgi (no login, no token): the
// serial number and the answers to the security questions. Each names the
// page shown next as the result page.
#pragma once

#include "apply/form_fields.h"

namespace orvik::apply {

// "match_sn": field `serial_num`.
void match_sn_form(FieldList fields, int action);

// "security_question": fields `answer1`, `answer2`.
void security_question_form(FieldList fields, int action);

}  // namespace orvik::apply
