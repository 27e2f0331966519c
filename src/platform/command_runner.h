// The five ways the program runs device commands. On the device they fork and
// exec for real. In the sandbox nothing runs on the host: each call is
// appended to <root>/sim/commands.log as "WAY\tCOMMAND" (argv elements
// separated by tabs) and then, when <root>/sim/device is executable, that
// simulator runs with the way and the command as arguments; its output is the
// command's output and its exit status the command's status. See
// docs/sandbox.md for the whole contract.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvik::platform {

// At most this many arguments follow the program path in run_argv.
inline constexpr std::size_t kMaxArgv = 99;

// Output file modes of run_argv.
enum ArgvOutput : int {
  kOutputTruncate = 0,   // file removed first, created with mode 0666
  kOutputWithStderr = 1, // standard error goes to the file too
  kOutputAppend = 2,     // appended to
};

// Runs the line through /bin/sh -c and waits; returns the wait status
// (-1 when no child started).
int run_shell(std::string_view line);

// Forks a child that runs the line through /bin/sh -c and does not wait.
void run_detached(std::string_view line);

// Runs argv[0] with the rest as arguments, without a shell, and waits.
// With a non-empty output path, standard output goes to that device file as
// `flags` says. Returns the wait status, or -1 when no child started.
int run_argv(std::string_view output_path, int flags, std::span<const std::string_view> argv);

// Runs the line through the shell and returns its standard output, or
// nullopt when it cannot be started.
std::optional<std::string> read_command_output(std::string_view line);

// Runs argv[0] with the rest as arguments, without a shell and with standard
// input from /dev/null, and returns its standard output; nullopt when it
// cannot be started. The sandbox journals it as a "read" call with the
// elements separated by tabs.
std::optional<std::string> read_argv_output(std::span<const std::string_view> argv);

// Sandbox only: appends one call to <root>/sim/commands.log as "WAY\tPART..."
// (for device changes made without a command, such as interface flags).
void journal_call(std::string_view way, std::span<const std::string_view> parts);

// Replaces the process with /sbin/reboot (the sandbox records it and exits).
[[noreturn]] void exec_reboot();

}  // namespace orvik::platform
