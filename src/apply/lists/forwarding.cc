/*
 * Handles single port-forwarding rows: add from either of two field layouts, then editnum, edit
 * and delete by row number. A user row whose special-service flag is set is followed by a
 * companion row, and add, edit and delete keep that pair together. Each change marks the
 * firewall's forwarding rules, and stored ranges are checked for ports other hosts use.
 */
#include "apply/lists/forwarding_rows.h"

#include <array>

#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/port_conflict.h"
#include "core/config.h"
#include "core/text/addresses.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

// The two layouts of the same nine fields, in record order: name, protocol,
// external start and end, internal start and end, address, special-service
// flag, range flag.
constexpr std::array<std::string_view, 9> kAddFields{
    "portname", "srvtype", "port_start", "port_end", "hidden_port_int_start",
    "hidden_port_int_end", "service_ip", "serflag", "hidden_port_range"};
// The hidden layout names the same nine values in the same order, so checked_row serves both
// layouts.
constexpr std::array<std::string_view, 9> kHiddenAddFields{
    "hidden_service_name", "hidden_protocol", "hidden_external_portstart",
    "hidden_external_portend", "hidden_internal_portstart", "hidden_internal_portend",
    "service_ip", "serflag", "hidden_same_range"};

// name, protocol and address view the submission's field values, while record owns the stored
// text.
struct ForwardingRow {
  std::string record;
  std::string_view name;
  std::string_view protocol;
  std::string_view address;
  PortRange external;
  PortRange internal;
  bool special;
};

std::optional<ForwardingRow> checked_row(const std::array<std::string_view, 9>& v) {
  auto external = port_range(v[2], v[3]);
  auto internal = port_range(v[4], v[5]);
  if (!is_record_word(v[0], kRowNameMax) || !core::is_protocol_name(v[1]) || !external ||
      !internal || !core::is_ipv4_address(v[6]) || !core::is_zero_or_one(v[7]) ||
      !core::is_zero_or_one(v[8]))
    return std::nullopt;
  // The eighth word is always "0"; the special-service flag only decides whether a companion row
  // follows and is not stored in this row.
  auto record = make_record({v[0], v[1], v[2], v[3], v[4], v[5], v[6], "0", v[8]});
  if (!record) return std::nullopt;
  return ForwardingRow{*record, v[0], v[1], v[6], *external, *internal, v[7] == "1"};
}

void add_row(FieldList fields, const std::array<std::string_view, 9>& names) {
  auto values = required_fields(fields, names);
  if (!values) return;
  auto row = checked_row(*values);
  if (!row) {
    refuse_submission();
    return;
  }
  // A list with a gap (written by another program) may hold a row right
  // after the first empty one: the companion is inserted, never written over
  // it.
  const int stored = list_append(kForwardingList, row->record);
  // The companion goes right after the row list_append reports, but only when it reports a
  // positive row.
  if (row->special && stored > 0)
    list_insert(kForwardingList, stored + 1, companion_record(row->name, row->address));
  note_forwarding_changed();
  note_forwarding_conflicts(row->protocol, row->external, row->internal, row->address);
}

}  // namespace

std::string companion_record(std::string_view name, std::string_view address) {
  return std::string(name) + " TCP 1503 1503 1503 1503 " + std::string(address) + " 1 1";
}

void note_forwarding_changed() { core::config_set("forfirewall", "port_forward"); }

void note_forwarding_conflicts(std::string_view protocol, PortRange external, PortRange internal,
                               std::string_view address) {
  note_port_conflict(protocol, external.start, external.end, address);
  note_port_conflict(protocol, internal.start, internal.end, address);
}

void forwarding_add(FieldList fields, int) { add_row(fields, kAddFields); }

void forwarding_hidden_add(FieldList fields, int) { add_row(fields, kHiddenAddFields); }

void forwarding_editnum(FieldList fields, int) {
  store_edit_index(fields, "select_edit", "portforward_editnum", kForwardingList);
}

// Edits read only the visible layout's field names.
void forwarding_edit(FieldList fields, int) {
  auto values = required_fields(fields, kAddFields);
  if (!values) return;
  auto k = edit_row("portforward_editnum", kForwardingList);
  if (!k) return;
  auto row = checked_row(*values);
  if (!row) {
    refuse_submission();
    return;
  }
  note_forwarding_conflicts(row->protocol, row->external, row->internal, row->address);
  note_forwarding_changed();
  list_set(kForwardingList, *k, row->record);

  // The companion follows its user row: rewrite, drop or insert it.
  const bool has_companion = is_companion_row(list_row(kForwardingList, *k + 1));
  // Both flag and companion present: rewrite it with the new name and address; only a companion:
  // drop it; only the flag: insert one after the edited row.
  if (has_companion && row->special)
    list_set(kForwardingList, *k + 1, companion_record(row->name, row->address));
  else if (has_companion)
    list_remove(kForwardingList, *k + 1, 1);
  else if (row->special)
    list_insert(kForwardingList, *k + 1, companion_record(row->name, row->address));
}

void forwarding_del(FieldList fields, int) {
  auto k = row_number(form_value("select_del", fields));
  if (!k || !rows_in_list(kForwardingList, *k)) return;
  // A companion right after the row is removed with it, so no companion outlives its user row.
  list_remove(kForwardingList, *k, is_companion_row(list_row(kForwardingList, *k + 1)) ? 2 : 1);
  note_forwarding_changed();
}

}  // namespace orvik::apply
