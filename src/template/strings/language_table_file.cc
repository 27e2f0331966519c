/*
 * Checks a language table file in a fixed order: length limit, two-byte language prefix, archive
 * marker, then the trailing checksum. The first failing step sets the fault and returns. Each step
 * stores what it learned before the next one runs, so a checksum fault still reports both the
 * language and the archive offset.
 */
#include "template/strings/language_table_file.h"

#include <algorithm>
#include <string>

#include "core/text/language_abbreviations.h"

namespace orvik::template_ {

std::uint8_t complement_sum(Bytes bytes) {
  std::uint8_t sum = 0;
  // The sum wraps at 256: bytes 0xF0 and 0x20 give 0x10, whose complement is 0xEF.
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return static_cast<std::uint8_t>(~sum);
}

std::optional<std::size_t> archive_offset(Bytes bytes) {
  // With no zero byte, find returns end and the whole span is searched.
  const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<std::size_t>(zero - bytes.begin()));
  // The offset counts from the first byte of the table, so a marker right after the two-character
  // prefix gives 2.
  const std::size_t at = text.find(kArchiveMarker);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

TableCheck check_table_file(Bytes table) {
  TableCheck check;
  if (table.size() > kLanguageTableMax) {
    check.fault = TableFault::too_long;
    return check;
  }
  const std::optional<std::string_view> language =
      table.size() >= 2 ? core::language_of_table_prefix(std::string_view(
                              reinterpret_cast<const char*>(table.data()), 2))
                        : std::nullopt;
  if (!language) {
    check.fault = TableFault::unknown_language;
    return check;
  }
  check.language = *language;
  const std::optional<std::size_t> offset = archive_offset(table);
  if (!offset) {
    check.fault = TableFault::no_archive;
    return check;
  }
  check.archive_offset = *offset;
  // The size is at least 2 here because the prefix step passed, so first() and back() stay inside
  // the table.
  if (complement_sum(table.first(table.size() - 1)) != table.back()) check.fault = TableFault::checksum;
  return check;
}

}  // namespace orvik::template_
