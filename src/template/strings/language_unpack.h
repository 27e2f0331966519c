// Unpacking a language table's archive into /tmp/multi_lang/: the members
// are written into a fresh private staging directory under /tmp first and
// moved into place only when the whole archive was read and written, so a
// table that fails leaves the unpacked files of the last good table as they
// are.
#pragma once

#include "template/strings/language_table_file.h"

namespace orvik::template_ {

// The folder the unpacked table lives in.
inline constexpr std::string_view kUnpackedTableDir = "/tmp/multi_lang";

// Unpacks the archive (the table's bytes from the archive name on). True
// when every file arrived in /tmp/multi_lang/; otherwise logs why and leaves
// /tmp as it was.
bool unpack_language_archive(Bytes archive);

}  // namespace orvik::template_
