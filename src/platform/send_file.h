// Sending a whole file to an output stream.
#pragma once

#include <cstdio>
#include <functional>

namespace orvik::platform {

// Writes the rest of the open file `fd` to `out`: what `out` holds is flushed
// first, then the kernel copies the file straight to the output descriptor
// (one sendfile call for a page-sized file, where reading and writing through
// buffers takes a pair of calls per 4 KiB). Streams without a descriptor
// (tests' memory streams) and outputs sendfile refuses are copied through a
// buffer. `progress` is called after each piece.
void send_file(int fd, std::FILE* out, const std::function<void()>& progress);

}  // namespace orvik::platform
