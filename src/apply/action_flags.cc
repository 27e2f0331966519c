#include "apply/action_flags.h"

#include "core/request_context.h"

namespace orvik::apply {

ApplyState& apply_state() { return core::request().apply; }

}  // namespace orvik::apply
