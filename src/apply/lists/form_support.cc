/*
 * Holds the helpers the list forms share. An editnum submission stores the chosen row number in
 * the configuration, and the later edit submission reads it back and checks it against the list as
 * it is then, so editnum must come first. A refused submission only sets the request's status
 * override to 400. The row-number helpers split a number field into words and turn them into
 * distinct rows, highest first.
 */
#include "apply/lists/form_support.h"

#include <algorithm>
#include <functional>

#include "apply/lists/list_records.h"
#include "core/config.h"
#include "core/request_context.h"

namespace orvik::apply {

void refuse_submission() { core::request().status_override = 400; }

void store_edit_index(FieldList fields, std::string_view field, std::string_view index_key,
                      std::string_view list) {
  auto value = form_value(field, fields);
  if (!value) return;
  auto row = row_number(value);
  // A missing field was already ignored silently; a value that row_number refuses or that names no
  // row of the list is refused with 400.
  if (!row || !rows_in_list(list, *row)) {
    refuse_submission();
    return;
  }
  core::config_set(index_key, *value);
}

std::optional<int> edit_row(std::string_view index_key, std::string_view list) {
  // The index is checked again because the list may have changed since the editnum submission
  // stored it.
  auto row = row_number(core::config_get(index_key));
  if (!row || !rows_in_list(list, *row)) return std::nullopt;
  return row;
}

std::vector<std::string_view> split_row_numbers(std::string_view text, std::size_t max) {
  constexpr std::string_view kSeparators = " \n\r";
  std::vector<std::string_view> words;
  // Words beyond `max` are ignored; with max 2, "3 1 2" gives "3" and "1".
  while (words.size() < max) {
    const std::size_t start = text.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    // When no separator follows, find_first_of returns npos and min clamps it to the rest of the
    // text, so the last word runs to the end.
    const std::size_t end = std::min(text.find_first_of(kSeparators), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

std::optional<std::vector<int>> rows_highest_first(std::span<const std::string_view> numbers,
                                                   int length) {
  std::vector<int> rows;
  for (std::string_view number : numbers) {
    auto row = row_number(number);
    // One bad number fails the whole list, so no rows are returned for a partly valid field.
    if (!row || *row > length) return std::nullopt;
    rows.push_back(*row);
  }
  // Sorting descending puts duplicates side by side for unique; "2 5 2" becomes 5, 2.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace orvik::apply
