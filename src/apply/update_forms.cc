/*
 * Stores the firmware page's update switches. The automatic check is copied through a field map,
 * while each agreement goes through store_switch, which drops any value other than 0 or 1.
 */
#include "apply/update_forms.h"

#include <array>
#include <string_view>

#include "apply/field_map.h"
#include "core/config.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

constexpr std::array kAutoCheckMap{FieldMapping{"auto_check_for_upgrade", "auto_check_for_upgrade"}};

// A switch field: stored only when it reads 0 or 1.
void store_switch(FieldList fields, std::string_view field, std::string_view key) {
  const auto value = form_value(field, fields);
  if (value && core::is_integer_in_range(*value, 0, 1)) store_setting(key, *value);
}

}  // namespace

void auto_upgrade_check_form(FieldList fields, int) { apply_field_map(kAutoCheckMap, fields); }

void upg_agree_conditions_form(FieldList fields, int) {
  store_switch(fields, "hid_agree_upg", "agree_auto_up_TC");
  // The usage data agreement is left alone when new_sold_board is "1".
  if (!core::config_match("new_sold_board", "1")) store_switch(fields, "hid_agree_col", "agree_collect_TC");
}

}  // namespace orvik::apply
