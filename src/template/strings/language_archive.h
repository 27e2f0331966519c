// Reading the archive inside a language table, in the program itself rather
// than with the device's tar: the archive is a tar archive (gzip-compressed
// or not) whose member "language_table.tar.gz" is itself a gzip-compressed
// tar archive. Only regular files and directories under "multi_lang/" are
// taken, from either level; a link, a device node, a fifo, an absolute name,
// a ".." part or any other name refuses the whole archive.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "template/strings/language_table_file.h"

namespace orvik::template_ {

// The files a table must unpack (relative to /tmp).
inline constexpr std::string_view kTableStringsMember = "multi_lang/languages_nonEnglish.js";
inline constexpr std::string_view kTableRegionMember = "multi_lang/language_region";
inline constexpr std::string_view kTableVersionMember = "multi_lang/language_version";
// The member holding the inner archive.
inline constexpr std::string_view kInnerArchiveMember = "language_table.tar.gz";
// Limits of what one table may unpack.
inline constexpr std::size_t kUnpackedBytesMax = 4 * 1024 * 1024;
inline constexpr std::size_t kMembersMax = 64;

struct ArchiveMember {
  std::string path;  // relative, "multi_lang/..." with no "." or empty parts
  bool directory = false;
  std::string data;
};

enum class ArchiveFault {
  none,
  not_an_archive,  // neither tar nor gzip-compressed tar, or cut short
  member_type,     // a link, device node, fifo or extended header
  member_name,     // absolute, "..", or outside multi_lang/
  too_big,         // more than kUnpackedBytesMax or kMembersMax
  incomplete,      // one of the three table files is missing
};

struct ArchiveContents {
  ArchiveFault fault = ArchiveFault::none;
  std::string refused;  // the member name that was refused
  std::vector<ArchiveMember> members;
};

// Reads both levels of a table's archive (the bytes from the archive name
// on); nothing is written anywhere.
ArchiveContents read_language_archive(Bytes archive);

// The console text of a fault.
std::string_view archive_fault_text(ArchiveFault fault);

}  // namespace orvik::template_
