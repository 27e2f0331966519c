// Port triggering: "name source-type source-address trigger-protocol
// trigger-port inbound-protocol inbound-start inbound-end enable".
#include <array>
#include <string>

#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/port_conflict.h"
#include "apply/lists/record_fields.h"
#include "core/text/addresses.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

constexpr std::string_view kList = "triggering";
constexpr std::array<std::string_view, 8> kFields{
    "pt_name", "src_ip_type", "service_ip", "pt_type",
    "pt_port", "in_port_type", "in_port_start", "in_port_end"};
// "TCP/UDP" is the longest protocol word.
constexpr std::size_t kProtocolWordMax = 7;

// Each pair names a form field and a setting, and is handed to apply_field_map by
// triggering_apply.
constexpr FieldMapping kApplyMap[] = {
    {"disable_trigger_on", "disable_port_trigger"},
    {"fwpt_timeout", "porttrigger_timeout"},
};

// Holds the record to store, together with the inbound protocol, the inbound range and the source
// that note_port_conflict needs after the row is written. The views point into the form values.
struct TriggerRow {
  std::string record;
  std::string_view inbound_protocol;
  PortRange inbound;
  std::string_view source;
};

// Any other text is stored as sent, and is limited only by make_record's word check.
std::string_view source_type(std::string_view sent) {
  if (sent == "Any") return "0";
  if (sent == "Single address") return "1";
  return sent;
}

// A source address is an IPv4 address, or a word beginning with "any".
bool is_source_address(std::string_view text) {
  return text.starts_with("any") ? is_record_word(text) : core::is_ipv4_address(text);
}

std::optional<TriggerRow> checked_row(const std::array<std::string_view, 8>& v,
                                      std::string_view enable) {
  auto inbound = port_range(v[6], v[7]);
  // The trigger port is a single port; only the inbound ports form a checked range.
  if (!is_record_word(v[0], kRowNameMax) || !is_source_address(v[2]) ||
      !is_record_word(v[3], kProtocolWordMax) || !port_value(v[4]) ||
      !is_record_word(v[5], kProtocolWordMax) || !inbound || !core::is_zero_or_one(enable))
    return std::nullopt;
  // The enable mark is the ninth and last field, a single character, and triggering_apply
  // overwrites it in place.
  auto record = make_record({v[0], source_type(v[1]), v[2], v[3], v[4], v[5], v[6], v[7], enable});
  if (!record) return std::nullopt;
  return TriggerRow{*record, v[5], *inbound, v[2]};
}

}  // namespace

void triggering_add(FieldList fields, int) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  // A new trigger is always stored as enabled.
  auto row = checked_row(*values, "1");
  if (!row) {
    refuse_submission();
    return;
  }
  list_append(kList, row->record);
  // The conflict check runs after the row is stored, so a conflict changes only the result page.
  note_port_conflict(row->inbound_protocol, row->inbound.start, row->inbound.end, row->source);
}

void triggering_editnum(FieldList fields, int) {
  store_edit_index(fields, "select_edit", "porttrigger_editnum", kList);
}

void triggering_edit(FieldList fields, int) {
  auto values = required_fields(fields, kFields);
  auto enable = form_value("endis_trigger", fields);
  // A missing field or a missing enable mark returns without a status change.
  if (!values || !enable) return;
  // With no stored edit index, nothing is checked or written.
  auto k = edit_row("porttrigger_editnum", kList);
  if (!k) return;
  auto row = checked_row(*values, *enable);
  if (!row) {
    refuse_submission();
    return;
  }
  list_set(kList, *k, row->record);
  note_port_conflict(row->inbound_protocol, row->inbound.start, row->inbound.end, row->source);
}

void triggering_del(FieldList fields, int) { list_delete(kList, form_value("select_del", fields)); }

// The marks at positions 0, 2, 4, ... of endis_trigger_value are the enable
// marks of rows 1, 2, 3, ...: each replaces the last character of its row.
void triggering_apply(FieldList fields, int) {
  // For example, with marks "1,0,1" and two stored rows, rows 1 and 2 get '1' and '0'; the third
  // mark is ignored.
  const std::string_view marks = form_value("endis_trigger_value", fields).value_or("");
  const int length = list_length(kList);
  int rows = 0;
  // Every mark is checked before anything is written, so a bad mark refuses the post with no row
  // changed and no setting mapped.
  while (rows < length && 2 * static_cast<std::size_t>(rows) < marks.size()) {
    const char mark = marks[2 * static_cast<std::size_t>(rows)];
    if (mark != '0' && mark != '1') {
      refuse_submission();
      return;
    }
    ++rows;
  }
  apply_field_map(kApplyMap, fields);
  for (int row = 1; row <= rows; ++row) {
    std::string record = list_row(kList, row);
    // The last character is the enable field, because make_record put enable last as one
    // character.
    record.back() = marks[2 * static_cast<std::size_t>(row - 1)];
    list_set(kList, row, record);
  }
}

}  // namespace orvik::apply
