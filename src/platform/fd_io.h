// Whole writes to a file descriptor.
#pragma once

#include <cstddef>

namespace orvik::platform {

// Writes all `size` bytes, going on after short writes and interruptions.
// False when the descriptor refuses them (the file may then hold a part).
bool write_all(int fd, const void* data, std::size_t size);

}  // namespace orvik::platform
