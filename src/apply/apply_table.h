// The table of settings forms: each `submit_flag` with its action id and
// handler, and the two-row table of the password-recovery forms.
#pragma once

#include <span>
#include <string_view>

#include "apply/form_fields.h"

namespace orvik::apply {

// Validates and stores a form's fields and raises or clears action flags.
using FormHandler = void (*)(FieldList fields, int action);

struct ApplyEntry {
  std::string_view submit_flag;
  int action;
  FormHandler handler;
};

// Rows in the device's fixed order; a row enters once its handler exists.
std::span<const ApplyEntry> apply_table();
std::span<const ApplyEntry> recovery_table();

// The first row of `table` whose flag equals `submit_flag` exactly.
const ApplyEntry* find_entry(std::span<const ApplyEntry> table, std::string_view submit_flag);

// The only forms a guest may submit.
bool guest_may_submit(std::string_view submit_flag);

}  // namespace orvik::apply
