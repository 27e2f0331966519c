// "/tmp/access_device_list": the device identifiers (MAC + User-Agent, made
// safe by the dispatcher) of the browsers that have reached a protected page,
// one a line, oldest first. Kept in-process: no identifier ever reaches a
// shell line.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvik::auth {

// The list keeps the newest this many identifiers.
inline constexpr std::size_t kDeviceListMax = 1024;

// True when the identifier was already a line; otherwise appends it (the
// oldest lines giving way beyond kDeviceListMax) and returns false.
bool remember_device(std::string_view device_id);

// Forgets the request's browser: removes its identifier's exact line from
// the list and deletes its device marker file.
void forget_device();

}  // namespace orvik::auth
