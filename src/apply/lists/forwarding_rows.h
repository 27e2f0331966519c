// Port-forwarding records: the user row "name protocol ext-start ext-end
// int-start int-end address 0 range" and its companion row, shared by the
// single-row and the range forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "apply/lists/record_fields.h"

namespace orvik::apply {

inline constexpr std::string_view kForwardingList = "forwarding";

// "%s TCP 1503 1503 1503 1503 %s 1 1": the row that follows a user row
// whose special-service flag is set, made from that row's checked name and
// address.
std::string companion_record(std::string_view name, std::string_view address);

// Marks the firewall's forwarding rules for the restart.
void note_forwarding_changed();

// The external and internal ranges of a stored row are checked for ports
// other hosts use.
void note_forwarding_conflicts(std::string_view protocol, PortRange external, PortRange internal,
                               std::string_view address);

}  // namespace orvik::apply
