// Moving the stored LAN addresses to a new LAN prefix after the LAN address
// changed: the address fields of the forwarding, triggering, reservation and
// blocked-service rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::apply {

// The address with its leading `old_prefix` octets replaced by `new_prefix`,
// when it begins with them (whole octets: the prefix is followed by a dot);
// nullopt otherwise.
std::optional<std::string> renumbered_address(std::string_view address, std::string_view new_prefix,
                                              std::string_view old_prefix);

// Rewrites the address fields of every row of the list (`forwarding`,
// `triggering`, `reservation` or `block_services`) that begin with the old
// prefix; every other byte of a row stays as it was, and rows without the
// prefix are left alone.
void renumber_list(std::string_view list, std::string_view new_prefix, std::string_view old_prefix);

}  // namespace orvik::apply
