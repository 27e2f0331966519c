// Uploaded files: the first file part of a multipart/form-data body, streamed
// to a file (firmware, boot loader, configuration file, language table).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::core {

// Largest body accepted: 40 MiB.
inline constexpr long long kUploadMax = 41943040;
// Boundary and part-header lines are read into a buffer of this size,
// terminating NUL included.
inline constexpr std::size_t kUploadLineBuffer = 256;
// The longest delimiter: CR LF and a boundary that fills a whole line buffer.
// The hold-back window is at least this long, so a delimiter is never missed.
inline constexpr std::size_t kDelimiterMax = 2 + kUploadLineBuffer;
// A torrent's file name is taken from at most this many characters.
inline constexpr std::size_t kTorrentNameMax = 99;
// A language table's region code has at most this many characters.
inline constexpr std::size_t kRegionCodeMax = 4;

// Saves the first file part of the body to the device path `path`, replacing
// an old file. 0 when the file was saved up to the closing delimiter, -1
// otherwise (body too big or empty, no file part, the file could not be
// written, or the body ended before the delimiter: the file then holds what
// arrived). The rest of the body is always drained; the request's body
// length is left at what the stream still holds. A torrent's file name is
// stored under torrent_real_name.
int get_postfile(std::string_view path, std::FILE* in, long long length);

// The region code in a language table's file name: after "-V" the version's
// digits and dots are skipped and up to four characters before the next '-'
// are the code. nullopt when the name has no "-V".
std::optional<std::string> language_region_code(std::string_view file_name);

}  // namespace orvik::core
