// Pieces every list form shares: reading a set of required fields, refusing
// a submission, the edit index a form's "editnum" submission chose, and the
// rows a submission names as made redundant by it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "apply/form_fields.h"

namespace orvik::apply {

// The values of all named fields, in order; nullopt when any is absent.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> required_fields(
    FieldList fields, const std::array<std::string_view, N>& names) {
  std::array<std::string_view, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    auto value = form_value(names[i], fields);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return values;
}

// Answers the submission with 400 Bad Request; nothing runs or commits.
void refuse_submission();

// An "editnum" submission: the row named by `field` is stored under
// `index_key`. Absent: nothing; not a row of the list: refused.
void store_edit_index(FieldList fields, std::string_view field, std::string_view index_key,
                      std::string_view list);

// The row an "edit" submission rewrites: the stored edit index, when it is
// a row of the list.
std::optional<int> edit_row(std::string_view index_key, std::string_view list);

// The words of a row-number list field (form_fields.h), split at blanks and
// line ends (LF, CR); at most `max` of them.
std::vector<std::string_view> split_row_numbers(std::string_view text, std::size_t max);

// The rows that `numbers` name in the list as the page showed it (`length`
// rows), each once and highest first: deleted in that order, every number
// still names the row the page showed. nullopt when one of them is not a
// row number of that list.
std::optional<std::vector<int>> rows_highest_first(std::span<const std::string_view> numbers,
                                                   int length);

}  // namespace orvik::apply
