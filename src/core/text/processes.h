// Whether a device program is running.
#pragma once

#include <string_view>

namespace orvik::core {

// Runs "ps | grep -c <name>" through a pipe and is true when a line of its
// output reads as a number of at least `minimum`. The pipeline's own lines
// match too, so callers count them in `minimum`. `name` is a program name:
// anything other than letters, digits, '_', '-' and '.' is refused (false)
// without running anything.
bool count_processes(std::string_view name, int minimum);

}  // namespace orvik::core
