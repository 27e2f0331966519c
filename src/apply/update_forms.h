// The firmware page's update settings: the automatic check for new firmware
// ("auto_upgrade_check") and the agreements to install important updates
// automatically and to send usage data ("upg_agree_conditions").
#pragma once

#include "apply/form_fields.h"

namespace orvik::apply {

// auto_check_for_upgrade, when sent, is stored as it is.
void auto_upgrade_check_form(FieldList fields, int action);

// hid_agree_upg becomes agree_auto_up_TC and, unless the board is sold
// new (new_sold_board "1"), hid_agree_col becomes agree_collect_TC; each
// only when it is 0 or 1. The form's action then starts or stops the usage
// report.
void upg_agree_conditions_form(FieldList fields, int action);

}  // namespace orvik::apply
