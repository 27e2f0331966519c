// The orvik-config command line, kept apart from main() so that the tests
// run it in-process.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace orvik::configstore {

inline constexpr int kToolOk = 0;
inline constexpr int kToolFailed = 1;
inline constexpr int kToolUsage = 2;

// args excludes the program name. Returns the exit status.
int run_config_tool(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                    std::ostream& err);

}  // namespace orvik::configstore
