/*
 * Moves the stored LAN address field of each row of one named list from an old dotted prefix to a
 * new one. renumber_list picks the field position from the list name, walks the rows from 1 and
 * finds the field by counting blanks with field_span. It passes the field's text to
 * renumbered_field, which splits block_services ranges at the dash and sends each part through
 * renumbered_address. A row is written back with list_set only when some part moved, and every
 * other byte of the record stays as it was.
 */
#include "apply/lists/list_renumber.h"

#include <cstddef>
#include <string>
#include <vector>

#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"

namespace orvik::apply {
namespace {

// Where a list keeps its addresses (field positions from 0).
constexpr std::size_t kForwardingAddress = 6;
constexpr std::size_t kTriggeringAddress = 2;
constexpr std::size_t kReservationAddress = 0;
constexpr std::size_t kBlockAddresses = 6;

// A field position of the row and the text it holds, by byte offset.
struct FieldSpan {
  std::size_t offset;
  std::size_t length;
};

std::optional<FieldSpan> field_span(std::string_view record, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t blank = record.find(' ', start);
    if (blank == std::string_view::npos) return std::nullopt;
    start = blank + 1;
  }
  const std::size_t end = record.find(' ', start);
  return FieldSpan{start, (end == std::string_view::npos ? record.size() : end) - start};
}

// The new text of an address field: a plain address, or for blocked
// services also a range "first-last" whose two ends move.
std::optional<std::string> renumbered_field(std::string_view text, std::string_view new_prefix,
                                            std::string_view old_prefix, bool range_allowed) {
  // Without range_allowed a dash stays inside the text, and the whole text is tried as one plain
  // address.
  const std::size_t dash = range_allowed ? text.find('-') : std::string_view::npos;
  if (dash == std::string_view::npos) return renumbered_address(text, new_prefix, old_prefix);
  auto first = renumbered_address(text.substr(0, dash), new_prefix, old_prefix);
  auto last = renumbered_address(text.substr(dash + 1), new_prefix, old_prefix);
  if (!first && !last) return std::nullopt;
  return (first ? *first : std::string(text.substr(0, dash))) + "-" +
         (last ? *last : std::string(text.substr(dash + 1)));
}

}  // namespace

std::optional<std::string> renumbered_address(std::string_view address, std::string_view new_prefix,
                                              std::string_view old_prefix) {
  if (old_prefix.empty() || new_prefix.empty()) return std::nullopt;
  if (!address.starts_with(old_prefix) || address.size() <= old_prefix.size() ||
      address[old_prefix.size()] != '.')
    return std::nullopt;
  return std::string(new_prefix) + std::string(address.substr(old_prefix.size()));
}

void renumber_list(std::string_view list, std::string_view new_prefix, std::string_view old_prefix) {
  // "reservation" keeps the default field 0, and an unknown list name returns before any row is
  // read.
  std::size_t index = kReservationAddress;
  bool range_allowed = false;
  bool any_source = false;
  if (list == "forwarding") {
    index = kForwardingAddress;
  } else if (list == "triggering") {
    index = kTriggeringAddress;
    any_source = true;
  } else if (list == "block_services") {
    index = kBlockAddresses;
    range_allowed = true;
  } else if (list != "reservation") {
    return;
  }
  // Rows are numbered from 1, and the walk ends at the first empty row, so rows after a gap are
  // never reached.
  for (int row = 1;; ++row) {
    std::string record = list_row(list, row);
    if (record.empty()) break;
    const auto span = field_span(record, index);
    // A row with too few fields is passed over unchanged.
    if (!span) continue;
    const std::string_view text = std::string_view(record).substr(span->offset, span->length);
    // A trigger open to any sender names no address.
    if (any_source && text.starts_with("any")) continue;
    const auto moved = renumbered_field(text, new_prefix, old_prefix, range_allowed);
    if (!moved) continue;
    // The new text may differ in length from the old one; the bytes before and after the span are
    // kept.
    record.replace(span->offset, span->length, *moved);
    list_set(list, row, record);
  }
}

}  // namespace orvik::apply
