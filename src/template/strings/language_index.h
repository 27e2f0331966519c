// Prebuilt string tables. The first request that needs a table parses its
// language files and keeps the result under /tmp as an index file; later
// requests map that file read-only instead of parsing again. An index names
// the files it was built from with their identity (device, inode, size,
// change times), so a language file that is replaced or edited is parsed
// afresh by the next request that needs it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "template/strings/language_strings.h"

namespace orvik::template_ {

// Where index files live: memory, like the rest of /tmp.
inline constexpr std::string_view kStringIndexDir = "/tmp/string_tables";

// Fills `table` with the entries of the language files at `device_paths`,
// later files over earlier ones, from a current index when there is one,
// else by parsing (and then leaving an index for the next request). False
// when a file cannot be read or is larger than kLanguageFileMax; the table
// is then unchanged.
bool load_string_table(StringTable& table, std::span<const std::string_view> device_paths);

// The index file for these language files (device path).
std::string string_index_path(std::span<const std::string_view> device_paths);

}  // namespace orvik::template_
