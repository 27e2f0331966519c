// Random bytes from the kernel's random source.
#pragma once

#include <cstddef>

namespace orvik::platform {

// Fills `size` bytes at `bytes`; false when the kernel cannot supply them.
bool fill_random(void* bytes, std::size_t size);

}  // namespace orvik::platform
