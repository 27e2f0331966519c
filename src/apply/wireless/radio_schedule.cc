// The radio on/off schedules of both bands (numbered lists of
// "start-end-days" rows, applied by action 48) and smart connect's copy of
// the 2.4 GHz advanced settings and schedule to the 5 GHz radio.
#include <array>
#include <string>

#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "apply/lists/list_records.h"
#include "apply/wireless/wireless_forms.h"
#include "apply/wireless/wireless_security.h"
#include "core/config.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

constexpr std::string_view kEditIndexKey = "wless_schedule_edit_num";

constexpr FieldMapping kSelectToEdit[] = {
    {"wladv_schedule_type", "wless_schedule_edit_flag"},
    {"wladv_schedule_edit_num", "wless_schedule_edit_num"},
};

// 2.4 GHz setting -> 5 GHz setting.
constexpr std::array<FieldMapping, 11> kMirroredSettings{{
    {"wl_rts", "wla_rts"},
    {"wl_frag", "wla_frag"},
    {"wl_plcphdr", "wla_plcphdr"},
    {"wl_txctrl", "wla_txctrl"},
    {"wps_status", "wla_wps_status"},
    {"endis_wl_wmm", "endis_wla_wmm"},
    {"wladv_schedule_enable", "wladv_schedule_enable_a"},
    {"wl_tpscale", "wla_tpscale"},
    {"wl_super_wifi", "wla_super_wifi"},
    {"endis_wl_radio", "endis_wla_radio"},
    {"wds_endis_fun", "wla_wds_endis_fun"},
}};

// A row that is not a schedule text refuses the submission.
void add_schedule(FieldList fields, int action, std::string_view list) {
  auto schedule = form_value("schedule_info", fields);
  if (!core::is_schedule_text(schedule) || list_append(list, *schedule) < 0)
    refuse_wireless_form(action);
}

// Rewrites the row chosen by "wireless_schedule_select_to_edit"; nothing
// when that is not a row of the list or no schedule is sent. False when
// the schedule is refused.
bool edit_schedule(FieldList fields, int action, std::string_view list) {
  auto schedule = form_value("schedule_info", fields);
  auto row = edit_row(kEditIndexKey, list);
  if (!schedule || !row) return true;
  if (core::is_schedule_text(schedule) && list_set(list, *row, *schedule)) return true;
  refuse_wireless_form(action);
  return false;
}

// A row number that is not a row of the list refuses the submission.
bool delete_schedule(FieldList fields, int action, std::string_view list) {
  if (list_delete(list, form_value("wladv_schedule_delete_num", fields)) >= 0) return true;
  refuse_wireless_form(action);
  return false;
}

}  // namespace

void wireless_schedule_select_to_edit(FieldList fields, int) {
  apply_field_map(kSelectToEdit, fields);
}

void wadv_schedule_add(FieldList fields, int action) { add_schedule(fields, action, kSchedule24List); }
void wadv_schedule_add_an(FieldList fields, int action) { add_schedule(fields, action, kSchedule5List); }

void wadv_schedule_edit(FieldList fields, int action) {
  if (edit_schedule(fields, action, kSchedule24List)) mirror_when_smart_connect();
}

void wadv_schedule_edit_an(FieldList fields, int action) {
  edit_schedule(fields, action, kSchedule5List);
}

void wireless_schedule_delete(FieldList fields, int action) {
  if (delete_schedule(fields, action, kSchedule24List)) mirror_when_smart_connect();
}

void wireless_schedule_delete_an(FieldList fields, int action) {
  if (delete_schedule(fields, action, kSchedule5List)) mirror_when_smart_connect();
}

void mirror_24_to_5() {
  for (const FieldMapping& m : kMirroredSettings)
    store_setting(m.key, std::string(core::config_get(m.field)));
  list_clear(kSchedule5List);
  for (int row = 1; row <= list_length(kSchedule24List); ++row)
    list_set(kSchedule5List, row, list_row(kSchedule24List, row));
}

void mirror_when_smart_connect() {
  if (core::config_get("enable_smart_connect") == "1") mirror_24_to_5();
}

}  // namespace orvik::apply
