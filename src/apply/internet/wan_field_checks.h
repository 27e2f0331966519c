// The typed fields of the Internet settings forms and what each must hold.
// A form is checked as a whole before any of it is stored: a refused
// submission leaves every setting as it was.
#pragma once

#include "apply/form_fields.h"

namespace orvik::apply {

// True when every typed field the form carries holds what its kind allows
// (addresses, masks, MACs, MTU and idle times in range, names and passwords
// without control characters). Fields the form does not carry are not
// judged here; the handlers skip the steps that need them.
bool wan_fields_valid(FieldList fields);

}  // namespace orvik::apply
