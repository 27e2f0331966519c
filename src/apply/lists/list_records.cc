/*
 * Keeps each list as config keys of name plus row number, with the first empty value ending the
 * list. Each operation therefore finds the length by probing from row 1 upward, and keeps rows
 * dense by copying values from key to key. Nothing is cached, so these functions can be called in
 * any mix. Every stored record must be non-empty and no longer than kRecordMax.
 */
#include "apply/lists/list_records.h"

#include <charconv>

#include "core/config.h"
#include "core/request_context.h"

namespace orvik::apply {
namespace {

constexpr int kBadRequest = 400;

// Row numbers a form may name; longer texts are refused before converting.
constexpr std::size_t kRowDigitsMax = 9;

bool acceptable_record(std::string_view record) {
  // An empty value would end the list at that row and hide every later one.
  return !record.empty() && record.size() <= kRecordMax;
}

// Copies the value only; the source key is left as is, for the caller to overwrite or unset.
void move_row(std::string_view name, int from, int to) {
  std::string record = list_row(name, from);
  core::config_set(list_key(name, to), record);
}

}  // namespace

std::string list_key(std::string_view name, int row) {
  std::string key(name);
  key += std::to_string(row);
  return key;
}

std::string list_row(std::string_view name, int row) {
  return std::string(core::config_get(list_key(name, row)));
}

int list_length(std::string_view name) {
  int rows = 0;
  while (!core::config_get(list_key(name, rows + 1)).empty()) ++rows;
  return rows;
}

std::optional<int> row_number(std::optional<std::string_view> text) {
  if (!text || text->empty() || text->size() > kRowDigitsMax) return std::nullopt;
  for (char c : *text)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  // The text is already known to be 1 to 9 digits, so the conversion's result code is not needed;
  // "007" gives 7.
  std::from_chars(text->data(), text->data() + text->size(), value);
  // All-zero texts such as "0" or "000" convert to 0 and are refused.
  if (value < 1) return std::nullopt;
  return value;
}

bool rows_in_list(std::string_view name, int row, int count) {
  if (row < 1 || count < 1) return false;
  // Widened so that row + count cannot overflow. Row 2 with count 3 on three rows gives 4 > 3, so
  // false.
  return static_cast<long long>(row) + count - 1 <= list_length(name);
}

bool list_set(std::string_view name, int row, std::string_view record) {
  if (row < 1 || !acceptable_record(record)) return false;
  core::config_set(list_key(name, row), record);
  return true;
}

int list_append(std::string_view name, std::string_view record) {
  if (!acceptable_record(record)) return -1;
  const int row = list_length(name) + 1;
  // This cannot fail: the record was already checked and the row is at least 1.
  list_set(name, row, record);
  return row;
}

int list_append_pair(std::string_view name, std::string_view first, std::string_view second) {
  // Both records are checked before either is stored, so a refusal leaves the list as it was.
  if (!acceptable_record(first) || !acceptable_record(second)) return -1;
  const int row = list_length(name) + 1;
  list_set(name, row, first);
  list_set(name, row + 1, second);
  return row;
}

void list_clear(std::string_view name) {
  for (int row = 1; !core::config_get(list_key(name, row)).empty(); ++row)
    core::config_unset(list_key(name, row));
}

int list_delete(std::string_view name, std::optional<std::string_view> row_text) {
  std::optional<int> row = row_number(row_text);
  const int length = list_length(name);
  // The parsed number is checked against the current length; a zero or malformed text never
  // parses.
  if (!row || *row > length) {
    core::request().status_override = kBadRequest;
    return -1;
  }
  list_remove(name, *row, 1);
  return length - 1;
}

int list_delete_pair(std::string_view name, std::optional<std::string_view> row_text) {
  std::optional<int> row = row_number(row_text);
  if (!row || !rows_in_list(name, *row, 2)) return -1;
  list_remove(name, *row, 2);
  return 0;
}

void list_remove(std::string_view name, int first, int count) {
  const int length = list_length(name);
  if (first < 1 || count < 1 || first > length) return;
  int to = first;
  // For length 5, first 2 and count 3, row 5 moves to 2; the second loop then unsets rows 3 to 5.
  for (int from = first + count; from <= length; ++from, ++to) move_row(name, from, to);
  for (; to <= length; ++to) core::config_unset(list_key(name, to));
}

bool list_insert(std::string_view name, int row, std::string_view record) {
  const int length = list_length(name);
  if (!acceptable_record(record) || row < 1 || row > length + 1) return false;
  // Copies from the top down, so each row is read before the row above it is overwritten; row
  // length+1 receives the old last row.
  for (int from = length; from >= row; --from) move_row(name, from, from + 1);
  core::config_set(list_key(name, row), record);
  return true;
}

}  // namespace orvik::apply
