// Address reservations: "address MAC name". After an add or edit the page
// may name up to three older rows that now duplicate the new one.
#include <array>
#include <string>
#include <vector>

#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/text/addresses.h"
#include "core/text/status_files.h"

namespace orvik::apply {
namespace {

constexpr std::string_view kList = "reservation";
constexpr std::string_view kApplyFile = "/tmp/reservation_apply";
constexpr std::array<std::string_view, 3> kFields{"reservation_ipaddr", "rsv_mac", "dv_name"};
constexpr std::size_t kDeviceNameMax = 20;
// Only the start of the duplicate list is read, and at most three rows go.
constexpr std::size_t kDuplicateTextMax = 15;
constexpr std::size_t kDuplicatesMax = 3;

std::optional<std::string> checked_record(const std::array<std::string_view, 3>& v) {
  if (!core::is_ipv4_address(v[0]) || !core::is_mac_address(v[1]) ||
      !is_record_word(v[2], kDeviceNameMax))
    return std::nullopt;
  return make_record({v[0], v[1], v[2]});
}

std::size_t decimal_or_zero(std::string_view text) {
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::size_t>(c - '0');
    if (value > kDuplicatesMax) return kDuplicatesMax;
  }
  return value;
}

// The row numbers to delete, in deletion order (the last-listed first, so
// that earlier numbers stay valid), or nullopt when one of them would not
// be a row of the list of `length` rows at its turn.
std::optional<std::vector<std::string_view>> duplicate_rows(FieldList fields, int length) {
  auto text = form_value("duplicated_reservation", fields);
  auto number = form_value("duplicated_num", fields);
  std::vector<std::string_view> rows;
  if (!text || !number) return rows;
  std::string_view rest = text->substr(0, kDuplicateTextMax);
  std::vector<std::string_view> listed;
  while (listed.size() < kDuplicatesMax) {
    std::size_t start = rest.find_first_not_of(" \n");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    std::size_t end = rest.find_first_of(" \n");
    listed.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  const std::size_t count = decimal_or_zero(*number);
  if (count > listed.size()) return std::nullopt;
  for (std::size_t i = count; i-- > 0;) {
    auto row = row_number(listed[i]);
    if (!row || *row > length) return std::nullopt;
    rows.push_back(listed[i]);
    --length;
  }
  return rows;
}

// Stores the row (at `row`, or appended when 0), deletes the duplicates it
// named and tells the DHCP server to reload.
void store_reservation(FieldList fields, int row) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  auto record = checked_record(*values);
  if (!record) return;
  auto duplicates = duplicate_rows(fields, list_length(kList) + (row == 0 ? 1 : 0));
  if (!duplicates) {
    refuse_submission();
    return;
  }
  if (row == 0)
    list_append(kList, *record);
  else
    list_set(kList, row, *record);
  for (std::string_view duplicate : *duplicates) list_delete(kList, duplicate);
  core::write_text_file("1", kApplyFile);
}

}  // namespace

void reservation_add(FieldList fields, int) { store_reservation(fields, 0); }

void reservation_editnum(FieldList fields, int) {
  store_edit_index(fields, "select_edit", "resev_editnum", kList);
}

void reservation_edit(FieldList fields, int) {
  if (auto k = edit_row("resev_editnum", kList)) store_reservation(fields, *k);
}

void reservation_del(FieldList fields, int) {
  if (list_delete(kList, form_value("select_del", fields)) >= 0)
    core::write_text_file("1", kApplyFile);
}

}  // namespace orvik::apply
