/*
 * Records each setting a submission changes, with its value from before the submission, so the
 * submission's writes alone can be put back; field maps write through the same path.
 */
#include "apply/field_map.h"

#include <string>

#include "apply/action_flags.h"
#include "core/config.h"

namespace orvik::apply {

void store_setting(std::string_view key, std::string_view value) {
  auto& earlier = apply_state().earlier_values;
  bool noted = false;
  // Only a key's first store is noted, so a later store keeps the pre-submission value.
  for (const EarlierValue& e : earlier) noted = noted || e.key == key;
  if (!noted) earlier.push_back({std::string(key), std::string(core::config_get(key))});
  core::config_set(key, value);
}

void restore_settings() {
  auto& earlier = apply_state().earlier_values;
  for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
    if (it->value.empty())
      core::config_unset(it->key);
    else
      core::config_set(it->key, it->value);
  }
  earlier.clear();
}

void apply_field_map(std::span<const FieldMapping> map, FieldList fields) {
  for (const FieldMapping& m : map)
    if (auto value = form_value(m.field, fields)) store_setting(m.key, *value);
}

}  // namespace orvik::apply
