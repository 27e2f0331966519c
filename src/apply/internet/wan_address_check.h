// A fixed WAN address, checked on its own and against the LAN.
#pragma once

#include <optional>
#include <string_view>

#include "apply/form_fields.h"

namespace orvik::apply {

enum class StaticWan {
  invalid = 0,  // a fixed address or mask that does not pass
  valid = 1,
  dynamic = 2,  // the assign key says "0": nothing to check
};

// The assign key's setting and the form's address and mask fields (no mask
// field: 255.255.255.255, a host address).
StaticWan check_static_wan(std::string_view assign_key, std::string_view address_field,
                           std::optional<std::string_view> mask_field, FieldList fields);

// Runs the device's conflict tool for a fixed address; when it reports the
// address inside the LAN, the LAN moves (restart, and the browser is sent to
// the LAN address after 30 seconds). A mask that is no netmask puts back
// this submission's settings and cancels the WAN restart.
void check_wan_address_conflict(std::string_view assign_key, std::string_view address_field,
                                std::optional<std::string_view> mask_field, FieldList fields);

}  // namespace orvik::apply
