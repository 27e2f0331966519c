// Field maps: the plain "this field goes to that key" part of a form.
#pragma once

#include <span>
#include <string_view>

#include "apply/form_fields.h"

namespace orvik::apply {

struct FieldMapping {
  std::string_view field;
  std::string_view key;
};

// Stores a setting for the submission being handled, noting its value from
// before the submission so that restore_settings can put it back.
void store_setting(std::string_view key, std::string_view value);

// Puts back every setting the submission stored (an empty earlier value is
// restored as unset). Narrower than discarding the whole working copy, which
// other clients' pending tokens and changes share.
void restore_settings();

// For each pair in order: when the form holds the field, its value (empty
// included) is stored under the key exactly as decoded; an absent field
// leaves its key alone. Stored with store_setting.
void apply_field_map(std::span<const FieldMapping> map, FieldList fields);

}  // namespace orvik::apply
