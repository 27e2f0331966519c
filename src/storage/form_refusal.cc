/*
 * Ends storage forms without a change, with or without a 400, and gives the switch and port checks
 * for their fields.
 */
#include "storage/form_refusal.h"

#include <charconv>

#include "apply/action_flags.h"
#include "apply/lists/form_support.h"

namespace orvik::storage {

namespace {
constexpr unsigned kPortMax = 65535;
constexpr std::size_t kPortDigitsMax = 5;
}  // namespace

void drop_action(int action) { apply::apply_state().clear(action); }

void refuse(int action) {
  drop_action(action);
  apply::refuse_submission();
}

bool is_switch(std::string_view value) { return value == "0" || value == "1"; }

bool is_port(std::string_view value) {
  // The five-digit cap keeps from_chars within unsigned, so 99999 is parsed and then rejected by
  // the range check. "0" fails the lower bound.
  if (value.empty() || value.size() > kPortDigitsMax) return false;
  for (char c : value)
    if (c < '0' || c > '9') return false;
  unsigned port = 0;
  std::from_chars(value.data(), value.data() + value.size(), port);
  return port >= 1 && port <= kPortMax;
}

}  // namespace orvik::storage
