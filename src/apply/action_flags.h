// What a settings submission hands from its form handler to the action
// runner: one flag per device action, and the few values some actions need.
// The runner child inherits them at the fork.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace orvik::apply {

// Action ids run from 0 to 72; id 0 runs no device action.
inline constexpr std::size_t kActionCount = 73;

// A flag counts as raised when it equals 1.
using ActionFlags = std::array<int, kActionCount>;

// WPS commands of action 17.
enum WpsMode : int {
  kWpsNone = 0,
  kWpsPushButton = 1,
  kWpsClientPin = 2,
  kWpsCancel = 3,
};

struct ActionParameters {
  char link_command = '\0';        // '0' disconnect, '3' connect
  char ppp_session_choice = '\0';  // '1' or '2'
  int wps_mode = kWpsNone;
  std::string coexist_2g;
  std::string coexist_5g;
  std::string disk_remove_list;
  std::string approved_delete_index;
};

// A setting as it was before this submission first stored it.
struct EarlierValue {
  std::string key;
  std::string value;
};

struct ApplyState {
  ActionFlags flags{};
  ActionParameters parameters;
  // Settings the form's handler stored, for putting them back when the
  // submission is refused after all.
  std::vector<EarlierValue> earlier_values;

  bool raised(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < kActionCount && flags[static_cast<std::size_t>(id)] == 1;
  }
  void raise(int id) { set(id, 1); }
  void clear(int id) { set(id, 0); }

 private:
  void set(int id, int value) {
    if (id >= 0 && static_cast<std::size_t>(id) < kActionCount) flags[static_cast<std::size_t>(id)] = value;
  }
};

// The flags and parameters of the submission this request applies, and the
// settings its form stored (for putting them back when it refuses its input).
ApplyState& apply_state();

}  // namespace orvik::apply
