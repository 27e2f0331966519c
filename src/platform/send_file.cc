/*
 * Sends the rest of a file to a stdio stream. It flushes the stream first so buffered bytes go out
 * ahead of the file, then uses sendfile in pieces of up to 1 MiB. It falls back to read and fwrite
 * through a 16 KiB buffer, and calls progress after each piece either way.
 */
#include "platform/send_file.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>

namespace orvik::platform {
namespace {

constexpr std::size_t kCopyBuffer = 16384;
constexpr std::size_t kSendPiece = std::size_t{1} << 20;

void copy_through_buffer(int fd, std::FILE* out, const std::function<void()>& progress) {
  char buf[kCopyBuffer];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) {
    std::fwrite(buf, 1, static_cast<std::size_t>(n), out);
    progress();
  }
}

}  // namespace

void send_file(int fd, std::FILE* out, const std::function<void()>& progress) {
  const int out_fd = ::fileno(out);
  // Without a descriptor, or when the flush fails, the buffered copy is used.
  if (out_fd < 0 || std::fflush(out) != 0) return copy_through_buffer(fd, out, progress);
  bool sent_any = false;
  for (;;) {
    ssize_t n = ::sendfile(out_fd, fd, nullptr, kSendPiece);
    if (n > 0) {
      sent_any = true;
      progress();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing sent yet and refused (EINVAL, ENOSYS): the output cannot take it.
    if (n < 0 && !sent_any) copy_through_buffer(fd, out, progress);
    return;
  }
}

}  // namespace orvik::platform
