// The language table file, as downloaded or uploaded: the first two
// characters of its language's abbreviation, then (before the first zero
// byte) the archive, which begins with the name "language_table.tar.gz", and
// last a checksum byte, the complement of the 8-bit sum of all bytes before
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvik::template_ {

using Bytes = std::span<const std::uint8_t>;

// The text the archive begins with, and its length.
inline constexpr std::string_view kArchiveMarker = "language_table.tar.gz";
// Longest table kept: the slot trailer needs the three bytes after it and
// one zero byte before them.
inline constexpr std::size_t kLanguageTableMax = 262140;

// The complement of the 8-bit sum of the bytes.
std::uint8_t complement_sum(Bytes bytes);

// Where the archive begins: the first occurrence of kArchiveMarker before
// the first zero byte; nullopt when it is not there.
std::optional<std::size_t> archive_offset(Bytes bytes);

// What is wrong with a table file, if anything.
enum class TableFault {
  none,
  unknown_language,  // the first two bytes name no language
  no_archive,        // no archive name before the first zero byte
  too_long,          // longer than kLanguageTableMax
  checksum,          // the last byte is not the checksum of the others
};

struct TableCheck {
  TableFault fault = TableFault::none;
  std::size_t archive_offset = 0;
  std::string_view language;  // English name of the table's language
};

// Checks a whole table file: its length, its language, its archive name
// (found within the table, so the archive offset + the name's length never
// passes the length) and its checksum.
TableCheck check_table_file(Bytes table);

}  // namespace orvik::template_
