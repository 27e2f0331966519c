// The fields of a list record: one blank between fields, so a field must be
// a non-empty word without blanks or control bytes, or the record would not
// split back into the fields it was made of.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/maybe_text.h"

namespace orvik::apply {

// Longest field of any record.
inline constexpr std::size_t kRecordFieldMax = 31;
// Longest name a user gives a row (service, route, trigger names).
inline constexpr std::size_t kRowNameMax = 30;
// Highest port number.
inline constexpr int kPortMax = 65535;

// 1..max characters, each 33-126.
bool is_record_word(core::MaybeText text, std::size_t max = kRecordFieldMax);

// The fields joined by one blank; nullopt when a field is not a record word
// of at most `field_max` characters or the record would be longer than a
// row may hold.
std::optional<std::string> make_record(std::initializer_list<std::string_view> fields,
                                       std::size_t field_max = kRecordFieldMax);

// The text cut at every `separator`.
std::vector<std::string_view> split_at(std::string_view text, char separator);

// The record cut at every blank.
inline std::vector<std::string_view> split_record(std::string_view record) {
  return split_at(record, ' ');
}

// A port number: 1-5 digits, 1..max.
std::optional<int> port_value(core::MaybeText text, int max = kPortMax);

// Both ports valid and start <= end.
struct PortRange {
  int start;
  int end;
};
std::optional<PortRange> port_range(core::MaybeText start, core::MaybeText end, int max = kPortMax);

// A port-forwarding companion row: longer than three characters, and its
// third character from the end is '1' (the companion mark).
bool is_companion_row(std::string_view record);

}  // namespace orvik::apply
