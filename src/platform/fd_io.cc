/*
 * Loops on write until every byte is out, e.g. 100 bytes written as 60 and then 40, retrying
 * interrupted calls.
 */
#include "platform/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace orvik::platform {

bool write_all(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace orvik::platform
