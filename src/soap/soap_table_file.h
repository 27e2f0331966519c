// The file form shared by the session and failure tables: one "key<n>=value;"
// line per field of record n, then "num=<count>;". Each table is rewritten
// whole on every change, and every read-modify-write holds an exclusive
// flock on the table's lock file, so two calls never lose each other's change.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace orvik::soap {

// Records of a table beyond this many are ignored.
inline constexpr std::size_t kTableRecordsMax = 256;

// Holds flock on a lock file for its lifetime. A lock file that cannot be
// created leaves the table unlocked, as it always could be on the device.
class TableLock {
 public:
  enum Kind { shared, exclusive };
  TableLock(std::string_view lock_path, Kind kind);

 private:
  platform::UniqueFd fd_;
};

// The fields of a table file. Each line is "key=value;" where the value runs
// to the last ';' of its line; a key is only ever the start of a line, so no
// value can pose as another field. The first line of a key counts.
class TableFields {
 public:
  explicit TableFields(std::string_view text);

  // The record count "num"; 0 without one.
  std::size_t count() const;
  // Field `name` of record n (1-based); "" or 0 when missing.
  std::string_view text(std::string_view name, std::size_t n) const;
  long number(std::string_view name, std::size_t n) const;

 private:
  std::map<std::string, std::string, std::less<>> fields_;
};

// The whole table file; an empty table when it cannot be read.
TableFields read_table(std::string_view path);

// "key<n>=value;\n".
void append_field(std::string& text, std::string_view name, std::size_t n, std::string_view value);
void append_field(std::string& text, std::string_view name, std::size_t n, long value);

// Replaces the table file in one step (a reader never sees half a table).
bool write_table(std::string_view path, std::string_view text);

}  // namespace orvik::soap
