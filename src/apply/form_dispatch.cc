/*
 * Runs one decoded form through the table: the per-request apply state is reset, the row is found
 * by submit_flag, the guest rule, form token and control-byte check must pass, then the row's
 * action flag is raised and its handler runs. For apply.cgi the flags the handler leaves raised
 * then pick the result wait, and the WPS guard runs last so its refusal overrides that wait.
 */
#include "apply/form_dispatch.h"

#include <optional>
#include <string>
#include <strings.h>

#include "apply/apply_table.h"
#include "apply/field_map.h"
#include "apply/request_checks.h"
#include "core/config.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "template/form_token.h"

namespace orvik::apply {
namespace {

constexpr int kWirelessAction = 16;

// The first line that applies wins.
struct WaitRule {
  int first;
  int second;
  std::string_view wait;
};
// Rules are tried in this order and a rule matches when either of its flags is raised; with flags
// 4 and 16 raised, the first rule matches and the wait is "60", not "1".
constexpr WaitRule kWaitRules[] = {
    {16, 52, "60"},
    {26, 25, "10"},
    {48, 4, "1"},
    {33, 51, "5"},
    {14, 14, "4"},
};

bool wps_running() {
  const std::string state = core::read_first_line(kWpsStateFile);
  // Any case of "start" counts, so "START" matches but "started" does not.
  return state == "2" || state == "3" || strcasecmp(state.c_str(), "start") == 0;
}

void reset_state(ApplyState& state) { state = ApplyState{}; }

}  // namespace

std::optional<std::string_view> wait_for_flags(const ApplyState& state) {
  for (const WaitRule& rule : kWaitRules)
    if (state.raised(rule.first) || state.raised(rule.second)) return rule.wait;
  return std::nullopt;
}

void wps_guard(ApplyState& state) {
  if (wps_running() && state.raised(kWirelessAction)) {
    // Only this submission's own changes are put back.
    restore_settings();
    state.clear(kWirelessAction);
    core::request().result_wait = "0";
    core::config_set("wps_alert", "1");
  } else {
    core::config_set("wps_alert", "0");
  }
}

void dispatch_apply_form(FieldList fields) {
  core::RequestContext& ctx = core::request();
  ApplyState& state = apply_state();
  // Flags and noted earlier values from a previous request would otherwise carry into this one.
  reset_state(state);

  auto submit_flag = form_value("submit_flag", fields);
  if (!submit_flag) {
    platform::console("Error: cgi_setobject, not found submit_flag.");
    ctx.request_rejected = true;
    return;
  }
  // The row is found before the token is looked at, so a post naming no
  // form of this table can neither use nor spend any stored value.
  const ApplyEntry* entry = find_entry(apply_table(), *submit_flag);
  if (!entry || (is_guest_request(ctx) && !guest_may_submit(entry->submit_flag))) {
    ctx.request_rejected = true;
    return;
  }
  if (template_::check_form_timestamp(entry->submit_flag) != template_::kTokenAccepted) return;
  if (has_control_bytes(fields)) {
    ctx.request_rejected = true;
    return;
  }

  // The flag is raised before the handler runs, so a handler can clear it or raise others that the
  // wait rule and guard then see.
  state.raise(entry->action);
  entry->handler(fields, entry->action);

  if (auto wait = wait_for_flags(state)) ctx.result_wait = std::string(*wait);

  wps_guard(state);
}

void dispatch_recovery_form(FieldList fields) {
  core::RequestContext& ctx = core::request();
  ApplyState& state = apply_state();
  reset_state(state);

  auto submit_flag = form_value("submit_flag", fields);
  if (!submit_flag) {
    platform::console("Error: covery_setobject, not found submit_flag.");
    ctx.request_rejected = true;
    return;
  }
  const ApplyEntry* entry = find_entry(recovery_table(), *submit_flag);
  if (!entry || has_control_bytes(fields)) {
    ctx.request_rejected = true;
    return;
  }
  state.raise(entry->action);
  entry->handler(fields, entry->action);
}

}  // namespace orvik::apply
