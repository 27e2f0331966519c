/*
 * Hands each recovery form's fields to the auth recovery steps and sets the page name they return
 * as the result page.
 */
#include "apply/recovery_forms.h"

#include <string>

#include "auth/recovery_steps.h"
#include "core/request_context.h"

namespace orvik::apply {

void match_sn_form(FieldList fields, int) {
  // A missing serial_num is passed on as an empty optional.
  std::string_view next = auth::match_serial_number(form_value("serial_num", fields));
  core::request().result_page = std::string(next);
}

void security_question_form(FieldList fields, int) {
  std::string_view next =
      auth::answer_security_questions(form_value("answer1", fields), form_value("answer2", fields));
  core::request().result_page = std::string(next);
}

}  // namespace orvik::apply
