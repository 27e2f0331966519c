// The program's view of the configuration store: thin wrappers over the
// device library that take std::string_view keys.
#pragma once

#include <string>
#include <string_view>

#include "configstore.h"

namespace orvik::core {

// The value, valid until the next store call; "" for an unset key.
std::string_view config_get(std::string_view name);
// The value cut to at most `max` bytes, as an owned copy.
std::string config_get_cut(std::string_view name, std::size_t max);
bool config_match(std::string_view name, std::string_view value);
bool config_invmatch(std::string_view name, std::string_view value);
int config_set(std::string_view name, std::string_view value);
int config_unset(std::string_view name);
int config_commit();
int config_uncommit();

}  // namespace orvik::core
