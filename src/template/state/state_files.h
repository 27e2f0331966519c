// The small state files that the device's services keep under /tmp and
// /etc/ppp. Their first character (or first line) is the whole message.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::template_ {

// Status written by the link and session daemons.
inline constexpr std::string_view kPortStatusFile = "/tmp/port_status";
inline constexpr std::string_view kPppStatusFile = "/etc/ppp/ppp0-status";
inline constexpr std::string_view kIpoaStatusFile = "/tmp/ipoa_status";
inline constexpr std::string_view kBigpondInfoFile = "/tmp/bpa_info";

// The file's first byte; 0 when the file is missing, empty or unreadable.
char read_first_char(std::string_view device_path);

// The first line without its CR/LF, cut to `max` bytes; nullopt when the file
// cannot be opened. An empty file gives "".
std::optional<std::string> read_first_line(std::string_view device_path, std::size_t max);

// The first line of a text without its CR/LF, cut to `max` bytes.
std::string_view first_line_of(std::string_view text, std::size_t max);

// Replaces the file with the text in one step: the text is written beside it
// under a name of this process and then renamed over it, so a reader never
// sees it half written and two writers at once each leave a whole file.
// False when it could not be written.
bool replace_state_file(std::string_view device_path, std::string_view text);

// The number at the start of the text after blanks and tabs, with an optional
// sign; 0 when there is none (how the device's own tools read such values).
int leading_number(std::string_view text);

}  // namespace orvik::template_
