#include "apply/action_flags.h"

namespace orvik::apply {

ApplyState& apply_state() {
  // One request per process: the submission being applied.
  static ApplyState state;
  return state;
}

}  // namespace orvik::apply
