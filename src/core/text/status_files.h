// One-line text files and status code files under /tmp, shared between the
// request processes, their forked children and the device's own programs.
// Every path is a device path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::core {

// The file's first `max` bytes (all of a shorter one; files under /proc
// report no size, so it reads to the end); nullopt when it cannot be opened.
std::optional<std::string> read_file_head(std::string_view path, std::size_t max);

// Longest first line read_first_line returns.
inline constexpr std::size_t kFirstLineMax = 511;

// The first line of the file, cut at the first CR, LF or NUL and at
// kFirstLineMax characters; "" when the file is missing or unreadable.
std::string read_first_line(std::string_view path);

// Creates or truncates the file and writes the text without a line end.
// True when the whole text was written.
bool write_text_file(std::string_view text, std::string_view path);

// One native-endian 4-byte integer; 0 when the file is missing or shorter.
int read_status_code(std::string_view path);

// Creates or truncates the file with mode 0666 and writes the 4 bytes of
// `value`. True only when all 4 were written.
bool write_status_code(std::string_view path, int value);

}  // namespace orvik::core
