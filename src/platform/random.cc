/*
 * Fills the buffer with getrandom in a loop, since one call may return fewer bytes; EINTR is
 * retried, any other error returns false.
 */
#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>

namespace orvik::platform {

bool fill_random(void* bytes, std::size_t size) {
  auto* at = static_cast<unsigned char*>(bytes);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::getrandom(at + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace orvik::platform
