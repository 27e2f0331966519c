#include "apply/apply_table.h"

#include <array>

#include "apply/form_fields.h"
#include "core/config.h"
#include "template/language_change.h"

namespace orvik::apply {
namespace {

// Forms that only raise their action.
void no_handler(FieldList, int) {}

void select_language_form(FieldList fields, int) {
  template_::select_language(form_value("hidden_lang_avi", fields).value_or(""));
}

void language_status_form(FieldList fields, int) {
  template_::change_multiPPPoE_status(form_value("hidden_lang_avi", fields).value_or(""));
}

void speedtest_cancel_form(FieldList, int) { core::config_set("speed_cancel", "1"); }

// TODO(settings handlers): the rows of the list records, Internet, wireless,
// LAN, service, setup-wizard, operating-mode, password, debug and storage
// forms enter here, in their places, as their handlers are built.
constexpr std::array kApplyTable{
    ApplyEntry{"logs_refresh", 0, no_handler},
    ApplyEntry{"factory", 9, no_handler},
    ApplyEntry{"reboot", 10, no_handler},
    ApplyEntry{"change_language", 68, no_handler},
    ApplyEntry{"select_language", 0, select_language_form},
    ApplyEntry{"change_multiPPPoE_status", 0, language_status_form},
    ApplyEntry{"upnp_media_scan", 26, no_handler},
    ApplyEntry{"traffic_reset", 33, no_handler},
    ApplyEntry{"collect_log", 58, no_handler},
    ApplyEntry{"ookla_speedtest_cancel", 0, speedtest_cancel_form},
};

// TODO(password recovery): "match_sn" and "security_question", both id 0.
constexpr std::array<ApplyEntry, 0> kRecoveryTable{};

constexpr std::array<std::string_view, 5> kGuestForms{"logs", "logs_refresh", "vlan_add",
                                                      "apply_vlan", "select_qos_edit"};

}  // namespace

std::span<const ApplyEntry> apply_table() { return kApplyTable; }
std::span<const ApplyEntry> recovery_table() { return kRecoveryTable; }

const ApplyEntry* find_entry(std::span<const ApplyEntry> table, std::string_view submit_flag) {
  for (const ApplyEntry& e : table)
    if (e.submit_flag == submit_flag) return &e;
  return nullptr;
}

bool guest_may_submit(std::string_view submit_flag) {
  for (std::string_view f : kGuestForms)
    if (f == submit_flag) return true;
  return false;
}

}  // namespace orvik::apply
