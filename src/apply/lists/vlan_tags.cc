// VLAN tags: "enabled name id priority wired-ports wireless-ports" rows
// vlan_tag_1, vlan_tag_2, ... (vlan_tag_0 lies outside the list), and the
// IPTV port settings. Bad input is answered 400 Bad Request.
#include <array>
#include <charconv>
#include <set>
#include <string>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/config.h"
#include "core/request_context.h"
#include "core/text/validate.h"
#include "platform/console.h"

namespace orvik::apply {
namespace {

// Row n of the list is the setting "vlan_tag_" followed by n, counted from 1.
constexpr std::string_view kList = "vlan_tag_";
constexpr std::size_t kVlanNameMax = 10;
constexpr long long kVlanIdMax = 4094;
constexpr long long kPriorityMax = 7;
// hid_wired_port must be a number from 1 to 7; zero is refused.
constexpr long long kWiredMaskMax = 7;
// Rows a VLAN selection may name, and how many may be enabled at once.
constexpr int kSelectableRowMax = 10;
// A hid_enabled_num above 6 is refused before any row is read.
constexpr int kEnabledMax = 6;
// apply_vlan leaves rows with fewer than six fields untouched.
constexpr std::size_t kVlanFields = 6;
// The action flag that wait_for_vlan_apply clears.
constexpr int kWirelessAction = 16;
// The result wait set by every handler that calls wait_for_vlan_apply.
constexpr std::string_view kVlanWait = "50";

// Pairs of form field and setting key; apply_field_map copies each field sent into its key.
constexpr FieldMapping kIptvMap[] = {
    {"hid_iptv_mask", "iptv_mask"},
    {"hid_bri_lan1", "wan_bri_lan1"},
    {"hid_bri_lan2", "wan_bri_lan2"},
    {"hid_bri_lan3", "wan_bri_lan3"},
    {"hid_bri_lan4", "wan_bri_lan4"},
    {"hid_brig_ssid1", "wan_brig_ssid1"},
    {"hid_brig_ssid2", "wan_brig_ssid2"},
    {"hid_brig_guest_ssid1", "wan_brig_guest_ssid1"},
    {"hid_brig_guest_ssid2", "wan_brig_guest_ssid2"},
};

// Views into the form's values, valid only while the FieldList they came from lives.
struct TagFields {
  std::string_view name;
  std::string_view id;
  std::string_view priority;
  std::string_view wired;
  std::string_view wireless;
};

// The name comes from `name_field` ("vlan_name" on add, "hid_vlan_name" on edit). It must be
// SSID-class text of at most 10 characters and a record word, so it holds no space ("iptv+tv"
// fails). The id must be 1-4094, the priority 0-7 and the wired mask 1-7, and the wireless field
// must be all digits. The values are dereferenced only after every check has passed.
std::optional<TagFields> checked_tag(FieldList fields, std::string_view name_field) {
  auto name = form_value(name_field, fields);
  auto id = form_value("vlan_id", fields);
  auto priority = form_value("vlan_priority", fields);
  auto wired = form_value("hid_wired_port", fields);
  auto wireless = form_value("hid_wireless_port", fields);
  if (!core::is_ssid_class_text(name, kVlanNameMax) || !is_record_word(name) ||
      !core::is_number_in_range(id, 1, kVlanIdMax) ||
      !core::is_number_in_range(priority, 0, kPriorityMax) ||
      !core::is_number_in_range(wired, 1, kWiredMaskMax) ||
      core::is_all_digits(wireless) != core::kAllDigits)
    return std::nullopt;
  return TagFields{*name, *id, *priority, *wired, *wireless};
}

// Record order is the enable mark first, then name, id, priority, wired and wireless;
// make_record's nullopt is passed on.
std::optional<std::string> tag_record(std::string_view enabled, const TagFields& t) {
  return make_record({enabled, t.name, t.id, t.priority, t.wired, t.wireless});
}

// enable_vlan always becomes "1"; the type is "1" for the tag list handlers and "0" for the IPTV
// edit.
void vlan_mode(std::string_view type) {
  store_setting("enable_vlan", "1");
  store_setting("vlan_type", type);
}

// The VLAN apply of the runner replaces the wireless restart.
void wait_for_vlan_apply() {
  // Clearing flag 16 and setting the wait go together, so every VLAN change waits the same way
  // (the tests check both).
  apply_state().clear(kWirelessAction);
  core::request().result_wait = std::string(kVlanWait);
}

// A decimal integer of at most nine digits, optionally signed.
std::optional<long long> integer(std::optional<std::string_view> text) {
  // Nine digits keep from_chars within long long, so its result needs no check once the range
  // check has passed.
  constexpr long long kLimit = 999999999;
  if (!core::is_integer_in_range(text, -kLimit, kLimit)) return std::nullopt;
  long long value = 0;
  std::from_chars(text->data(), text->data() + text->size(), value);
  return value;
}

// The rows hid_sel_list names: exactly n numbers separated by '#'. Every
// number after the first must be a row from 1 to 10; the first is not
// checked and selects a row only when it names one.
std::optional<std::set<int>> selected_rows(std::optional<std::string_view> list, long long n) {
  std::set<int> rows;
  if (n <= 0) return rows;
  if (!list) return std::nullopt;
  const auto numbers = split_at(*list, '#');
  if (numbers.size() != static_cast<std::size_t>(n)) return std::nullopt;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    auto row = row_number(numbers[i]);
    const bool selectable = row && *row <= kSelectableRowMax;
    if (i > 0 && !selectable) return std::nullopt;
    if (row) rows.insert(*row);
  }
  return rows;
}

}  // namespace

// Both inputs are checked before anything is stored, so a refusal leaves the rows and enable_vlan
// as they were. The walk then runs from row 1 until list_row returns an empty record. A row is
// rewritten only when its mark is "0" but the row is selected, or "1" but it is not. A mark that
// is neither stays as it is.
void apply_vlan(FieldList fields, int) {
  auto n = integer(form_value("hid_enabled_num", fields));
  if (!n || *n > kEnabledMax) {
    platform::console("Input hid_enabled_num is invalid.");
    refuse_submission();
    return;
  }
  auto selected = selected_rows(form_value("hid_sel_list", fields), *n);
  if (!selected) {
    platform::console("Input hid_sel_list is invalid.");
    refuse_submission();
    return;
  }
  vlan_mode("1");
  for (int row = 1;; ++row) {
    const std::string record = list_row(kList, row);
    if (record.empty()) break;
    auto parts = split_record(record);
    // Short rows, such as "0 short" in the tests, are skipped but do not end the walk.
    if (parts.size() < kVlanFields) continue;
    const bool on = selected->contains(row);
    std::string_view mark = parts[0];
    // Only the first field changes: "1 a 1 0 1 0" with row 1 unselected becomes "0 a 1 0 1 0",
    // keeping the text after the old mark as it is.
    if ((on && mark == "0") || (!on && mark == "1"))
      list_set(kList, row, (on ? "1" : "0") + record.substr(mark.size()));
  }
  wait_for_vlan_apply();
}

// Only switches VLAN mode on; the row itself is added by apply_vlan_add.
void vlan_add(FieldList, int) { vlan_mode("1"); }

// A new tag is always enabled and goes to the end of the list.
void apply_vlan_add(FieldList fields, int) {
  auto tag = checked_tag(fields, "vlan_name");
  auto record = tag ? tag_record("1", *tag) : std::nullopt;
  if (!record) {
    refuse_submission();
    return;
  }
  list_append(kList, *record);
}

// The row must already exist (row 3 of a two-row list is refused before any setting changes); its
// text is kept in vlan_edit_num for apply_vlan_edit.
void vlan_edit(FieldList fields, int) {
  auto text = form_value("select_edit_num", fields);
  auto row = row_number(text);
  if (!row || !rows_in_list(kList, *row)) {
    refuse_submission();
    return;
  }
  vlan_mode("1");
  core::config_set("vlan_edit_num", *text);
}

// The row keeps its enable mark; row 1 is the Internet VLAN, whose id and
// priority the WAN side reads from its own keys too.
void apply_vlan_edit(FieldList fields, int) {
  // The refusal comes first, so every early return below answers 400; only a full edit reaches the
  // 200 override at the end.
  refuse_submission();
  auto row = edit_row("vlan_edit_num", kList);
  if (!row) return;
  auto tag = checked_tag(fields, "hid_vlan_name");
  if (!tag) return;
  const std::string current = list_row(kList, *row);
  // The row keeps its own mark: "0 inet 7 0 1 0" edited becomes "0 wan 8 1 1 0".
  const std::string mark(split_record(current).front());
  auto record = tag_record(mark, *tag);
  if (!record) return;
  list_set(kList, *row, *record);
  // The stored edit text is compared with "1", not the parsed row number.
  if (core::config_get("vlan_edit_num") == "1") {
    store_setting("dsl_wan_data_vid", tag->id);
    store_setting("dsl_wan_priority", tag->priority);
  }
  core::request().status_override = 200;
}

// The row text is checked like the edit's; after the delete, the later rows move up one place (row
// 2 becomes row 1).
void vlan_delete(FieldList fields, int) {
  auto text = form_value("select_del_num", fields);
  auto row = row_number(text);
  if (!row || !rows_in_list(kList, *row)) {
    refuse_submission();
    return;
  }
  vlan_mode("1");
  list_delete(kList, text);
}

// The mask must be a non-negative integer. iptv_mask_change holds the bits that differ from the
// previous mask: with a previous 5 and a new 3 it is 5 XOR 3 = 6. The new mask then becomes the
// previous one for the next edit.
void apply_iptv_edit(FieldList fields, int) {
  auto mask = integer(form_value("hid_iptv_mask", fields));
  if (!mask || *mask < 0) {
    refuse_submission();
    return;
  }
  vlan_mode("0");
  // A missing or non-numeric previous mask counts as 0, so the change is then the mask itself.
  const long long before = integer(core::config_get("iptv_mask_pre")).value_or(0);
  store_setting("iptv_mask_pre", std::to_string(*mask));
  store_setting("iptv_mask_change", std::to_string(*mask ^ before));
  apply_field_map(kIptvMap, fields);
  wait_for_vlan_apply();
}

// Switches VLAN and its type off and waits like the other VLAN changes.
void disable_vlan_iptv(FieldList, int) {
  store_setting("enable_vlan", "0");
  store_setting("vlan_type", "0");
  wait_for_vlan_apply();
}

}  // namespace orvik::apply
