// The ways the program changes the running device: init scripts and helper
// programs. run_shell, run_detached, run_argv and the output reader come from
// the platform seam (journaled in the sandbox); the two here build on them.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "platform/command_runner.h"

namespace orvik::core {

using platform::read_command_output;
using platform::run_argv;
using platform::run_detached;
using platform::run_shell;

// Runs "/www/cgi-bin/<script> <verb> >/dev/console": waited for with mode
// "system", detached with mode "eval". Script and verb are program constants.
void run_cgi_script(std::string_view mode, std::string_view script, std::string_view verb);

// Forks a child that goes on after the request: output is flushed first, and
// the child lets go of the client's connection (standard input and output
// become /dev/null, so the answer completes) and reopens the configuration
// store. Returns fork()'s value: 0 in the child, the child's id or -1 in the
// caller.
pid_t fork_detached_child();

// Forks a child that sleeps 10 seconds and reboots; the caller goes on to
// finish its response.
void reboot_later();

}  // namespace orvik::core
