// The action runner: after a settings form has been answered, a forked
// child runs the device actions the form raised, in one fixed order, commits
// the store and marks the submission finished in its progress marker.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "apply/action_flags.h"

namespace orvik::apply {

// Progress marker paths are cut to this length.
inline constexpr std::size_t kMarkerPathMax = 31;

// One step of the order: the action id and what it runs.
struct ApplyAction {
  int id;
  void (*run)(const ApplyState& state);
};

// The 63 actions in the order they run.
std::span<const ApplyAction> action_order();

// "/tmp/" + `timestamp` cut to 31 characters; "" when `timestamp` does not
// hold a token, so that no other file can be named.
std::string progress_marker_path();

// Writes "0" into the progress marker, flushes every output stream (the
// answer page must be complete before the child exists) and forks. The caller
// gets the child's id (-1 when the fork failed: nothing runs, nothing is
// committed); the child runs every raised action of the order, commits,
// sleeps a second and writes "1", and never returns.
pid_t run_apply_actions();

// The child's work without the fork (the actions that reboot exit).
void run_raised_actions(const ApplyState& state);

}  // namespace orvik::apply
