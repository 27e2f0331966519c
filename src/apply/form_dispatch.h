// Dispatching a decoded settings form to its row of the form table.
#pragma once

#include <optional>
#include <string_view>

#include "apply/action_flags.h"
#include "apply/form_fields.h"

namespace orvik::apply {

// The file the WPS daemon keeps its state in.
inline constexpr std::string_view kWpsStateFile = "/tmp/wps_process_state";

// apply.cgi: the row by `submit_flag` (unknown: rejected), the guest rule,
// the form token, the value check, then the row's handler with its flag
// raised, the wait rule and the WPS guard. A refused form has the request's
// rejected flag raised and has changed nothing.
void dispatch_apply_form(FieldList fields);

// recover.cgi: the recovery row by `submit_flag`, no token, no wait rule.
void dispatch_recovery_form(FieldList fields);

// The wait the result page uses for the flags a handler left raised;
// nullopt keeps the handler's own wait.
std::optional<std::string_view> wait_for_flags(const ApplyState& state);

// While WPS runs a wireless change is refused: its settings are put back,
// action 16 is cancelled, the page does not wait and `wps_alert` tells the
// next wireless page. Otherwise `wps_alert` is cleared.
void wps_guard(ApplyState& state);

}  // namespace orvik::apply
