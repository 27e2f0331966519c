// Running the device's disk tools and picking their output apart the way the
// small text filters of the device's scripts would (first line, grep, awk
// fields), without a shell or a work file in between.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::storage {

// Runs the tool without a shell; its standard output, or nullopt when it
// cannot be started.
std::optional<std::string> run_tool(std::initializer_list<std::string_view> argv);

// The text up to the first CR or LF.
std::string_view cut_at_line_end(std::string_view text);

// At most `max` leading characters of the text, then cut at CR or LF: what
// reading the first line into a buffer of that size gives.
std::string first_line(std::string_view text, std::size_t max);

// The text split into lines (without their line feeds; a last line without
// one counts too).
std::vector<std::string_view> lines_of(std::string_view text);

// awk's fields of a line: runs of blanks and tabs separate them.
std::vector<std::string_view> fields_of(std::string_view line);

// The lines that contain `word` (grep WORD), joined with line feeds.
std::string lines_containing(std::string_view text, std::string_view word);

// Kernel block device names that may enter a command: [a-z0-9], 1 to 31.
inline constexpr std::size_t kKernelNameMax = 31;
bool usable_kernel_name(std::string_view name);

}  // namespace orvik::storage
