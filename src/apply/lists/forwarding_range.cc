// Range groups: one submission whose four port fields are comma-separated
// lists stores one forwarding row per entry.
#include <array>
#include <string>
#include <vector>

#include "apply/lists/form_support.h"
#include "apply/lists/forwarding_rows.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "core/config.h"
#include "core/text/addresses.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

constexpr std::array<std::string_view, 9> kRangeFields{
    "portname", "srvtype", "port_start", "port_end", "hidden_port_int_start",
    "hidden_port_int_end", "service_ip", "serflag", "hidden_port_range"};

// Longest port list a group may send, and its highest port.
constexpr std::size_t kPortListMax = 256;
constexpr int kRangePortMax = 65534;

struct GroupRow {
  std::string record;
  PortRange external;
  PortRange internal;
};

struct RangeGroup {
  std::string_view protocol;
  std::string_view address;
  std::vector<GroupRow> rows;
  std::string companion;  // empty unless the special-service flag is set
};

// Every check comes before anything is stored; any failure stores nothing.
std::optional<RangeGroup> checked_group(const std::array<std::string_view, 9>& v) {
  if (!is_record_word(v[0], kRowNameMax) || !core::is_protocol_name(v[1]) ||
      !core::is_zero_or_one(v[8]) || !core::is_ipv4_address(v[6]) || !core::is_zero_or_one(v[7]))
    return std::nullopt;
  std::array<std::vector<std::string_view>, 4> lists;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (v[2 + i].size() > kPortListMax) return std::nullopt;
    lists[i] = split_at(v[2 + i], ',');
    for (std::string_view entry : lists[i])
      if (!port_value(entry, kRangePortMax)) return std::nullopt;
  }
  // Row i is made of entry i of each list, so the lists must agree.
  const std::size_t count = lists[3].size();
  for (const auto& list : lists)
    if (list.size() != count) return std::nullopt;

  RangeGroup group{v[1], v[6], {}, {}};
  for (std::size_t i = 0; i < count; ++i) {
    auto external = port_range(lists[0][i], lists[1][i], kRangePortMax);
    auto internal = port_range(lists[2][i], lists[3][i], kRangePortMax);
    auto record = make_record(
        {v[0], v[1], lists[0][i], lists[1][i], lists[2][i], lists[3][i], v[6], "0", v[8]});
    if (!external || !internal || !record) return std::nullopt;
    group.rows.push_back({*record, *external, *internal});
  }
  if (v[7] == "1") group.companion = companion_record(v[0], v[6]);
  return group;
}

void store_group(const RangeGroup& group) {
  for (const GroupRow& row : group.rows) {
    list_append(kForwardingList, row.record);
    note_forwarding_conflicts(group.protocol, row.external, row.internal, group.address);
  }
  if (!group.companion.empty()) list_append(kForwardingList, group.companion);
  note_forwarding_changed();
}

}  // namespace

void forwarding_add_range(FieldList fields, int) {
  auto values = required_fields(fields, kRangeFields);
  if (!values) return;
  if (auto group = checked_group(*values)) store_group(*group);
}

void forwarding_editnum_range(FieldList fields, int) {
  auto first = form_value("select_edit", fields);
  auto count = form_value("select_edit_num", fields);
  if (!first || !count) return;
  auto k = row_number(first);
  auto m = row_number(count);
  if (!k || !m || !rows_in_list(kForwardingList, *k, *m)) {
    refuse_submission();
    return;
  }
  core::config_set("portforward_editnum", *first);
  core::config_set("forward_edit_num", *count);
}

// The group's rows go, and the submission is stored as a new group: an
// edited group moves to the end of the list.
void forwarding_edit_range(FieldList fields, int) {
  auto values = required_fields(fields, kRangeFields);
  if (!values) return;
  auto k = row_number(core::config_get("portforward_editnum"));
  auto m = row_number(core::config_get("forward_edit_num"));
  if (!k || !m || !rows_in_list(kForwardingList, *k, *m)) return;
  auto group = checked_group(*values);
  if (!group) return;
  list_remove(kForwardingList, *k, *m);
  store_group(*group);
}

// Companion rows are not looked for: only the group's own rows go.
void forwarding_del_range(FieldList fields, int) {
  auto k = row_number(form_value("select_del", fields));
  auto m = row_number(form_value("select_del_num", fields));
  if (!k || !m || !rows_in_list(kForwardingList, *k, *m)) return;
  list_remove(kForwardingList, *k, *m);
  note_forwarding_changed();
}

}  // namespace orvik::apply
