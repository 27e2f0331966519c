// Numbered lists of the store. A list is the keys formed by its name and a
// row number from 1 ("forwarding1", "forwarding2", ...), kept without gaps:
// the first row whose value is empty ends the list. Each value is one record
// of blank-separated fields (record_fields.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::apply {

// Longest record a row may hold.
inline constexpr std::size_t kRecordMax = 255;

// "<name><row>".
std::string list_key(std::string_view name, int row);

// The record of a row; "" past the end of the list.
std::string list_row(std::string_view name, int row);

// The number of rows.
int list_length(std::string_view name);

// A row number as a form sends it: digits only, positive. nullopt for an
// absent, empty, zero, signed or otherwise malformed text.
std::optional<int> row_number(std::optional<std::string_view> text);

// True when 1 <= row and row + count - 1 <= the list's length (count >= 1).
bool rows_in_list(std::string_view name, int row, int count = 1);

// Stores `record` as row `row`. False, storing nothing, for an empty record
// (it would end the list there) or one longer than kRecordMax.
bool list_set(std::string_view name, int row, std::string_view record);

// Stores the record at the first empty row, searched from 1, and returns its
// number; -1 when list_set refuses the record.
int list_append(std::string_view name, std::string_view record);

// Stores two records at the first empty row n and at n + 1; returns n, or -1
// when either record is refused (then neither is stored).
int list_append_pair(std::string_view name, std::string_view first, std::string_view second);

// Unsets rows 1, 2, ... up to the first empty one.
void list_clear(std::string_view name);

// Deletes row k, the row number given as text: later rows move down by one.
// Returns the new length. When the text is not a row number of the list the
// request is answered 400 Bad Request (status override) and -1 returned,
// nothing changed.
int list_delete(std::string_view name, std::optional<std::string_view> row_text);

// Deletes rows k and k + 1; later rows move down by two. Returns 0, or -1
// (no status set, nothing changed) unless both rows exist.
int list_delete_pair(std::string_view name, std::optional<std::string_view> row_text);

// Removes rows first .. first + count - 1 of a list of `length` rows (the
// caller has checked they exist); later rows move down by `count`.
void list_remove(std::string_view name, int first, int count);

// Inserts `record` as row `row` (1 <= row <= length + 1); the rows from
// there on move up by one. False, changing nothing, when list_set would
// refuse the record or the row is outside that range.
bool list_insert(std::string_view name, int row, std::string_view record);

}  // namespace orvik::apply
