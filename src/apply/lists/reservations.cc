// Address reservations: "address MAC name". After an add or edit the page
// may name up to three older rows that now duplicate the new one; they are
// deleted highest first, so each number is the row the page showed.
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

// The rows the page named as duplicates of the stored one, in the order to
// delete them; `length` is the number of rows the page showed. nullopt when
// one of them is not such a row.
std::optional<std::vector<int>> duplicate_rows(FieldList fields, int length) {
  auto text = form_value("duplicated_reservation", fields);
  auto number = form_value("duplicated_num", fields);
  if (!text || !number) return std::vector<int>{};
  std::vector<std::string_view> listed =
      split_row_numbers(text->substr(0, kDuplicateTextMax), kDuplicatesMax);
  const std::size_t count = decimal_or_zero(*number);
  if (count > listed.size()) return std::nullopt;
  listed.resize(count);
  return rows_highest_first(listed, length);
}

// Stores the row (at `row`, or appended when 0), deletes the duplicates it
// named and tells the DHCP server to reload.
void store_reservation(FieldList fields, int row) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  auto record = checked_record(*values);
  if (!record) return;
  auto duplicates = duplicate_rows(fields, list_length(kList));
  if (!duplicates) {
    refuse_submission();
    return;
  }
  if (row == 0)
    list_append(kList, *record);
  else
    list_set(kList, row, *record);
  for (int duplicate : *duplicates) list_remove(kList, duplicate, 1);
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
