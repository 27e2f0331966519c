// The wireless settings forms of the apply table: both main networks, the
// guest networks, the bridge uplink, the advanced settings, WPS, the access
// control switch, the channel options, the antennas and the radio
// schedules.
#pragma once

#include <optional>
#include <string_view>

#include "apply/form_fields.h"

namespace orvik::apply {

// The radio schedule lists (numbered lists of "start-end-days" rows).
inline constexpr std::string_view kSchedule24List = "wireless_time_schedule";
inline constexpr std::string_view kSchedule5List = "wireless_time_schedule_a";

// wlan_forms.cc
void wlan_form(FieldList fields, int action);
void guest_form(FieldList fields, int action);
void bridge_wlan_form(FieldList fields, int action);

// The 2.4 GHz mode stored for a simple mode of '3', '4' or '5': "6" on the
// automatic channel 0, otherwise "5" above the channel threshold of the
// stored hidden_channel_flag ("1": 6, "2": 7, else 4) and "3" up to it.
// Other modes are kept as sent.
std::string_view simple_mode_for_channel(std::string_view mode, std::string_view channel);

// wireless_options.cc
void wlan_adv_form(FieldList fields, int action);
void wlacl_apply_form(FieldList fields, int action);
void wifi_trvn_hidden_channel_form(FieldList fields, int action);
void wifi_channel_coexist_form(FieldList fields, int action);
void manual_set_ant_form(FieldList fields, int action);

// wps_forms.cc
void wps_form(FieldList fields, int action);
void wps_pin_form(FieldList fields, int action);
void stop_wps_status_form(FieldList fields, int action);

// A WPS client PIN: 4 or 8 decimal digits ("WPS pin length error!" or
// "WPS pin error!" on the console otherwise).
bool is_wps_pin(std::optional<std::string_view> text);

// radio_schedule.cc
void wireless_schedule_select_to_edit(FieldList fields, int action);
void wadv_schedule_add(FieldList fields, int action);
void wadv_schedule_add_an(FieldList fields, int action);
void wadv_schedule_edit(FieldList fields, int action);
void wadv_schedule_edit_an(FieldList fields, int action);
void wireless_schedule_delete(FieldList fields, int action);
void wireless_schedule_delete_an(FieldList fields, int action);

// Smart connect: the 5 GHz radio takes the 2.4 GHz advanced settings and
// radio schedule (the 5 GHz list is replaced row for row).
void mirror_24_to_5();

// mirror_24_to_5 when smart connect is on (enable_smart_connect "1").
void mirror_when_smart_connect();

}  // namespace orvik::apply
