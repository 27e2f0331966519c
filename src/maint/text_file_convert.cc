#include "maint/text_file_convert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/fd_io.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace orvik::maint {
namespace {

ssize_t read_full(int fd, unsigned char* buf, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, buf + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Copies the UTF-16 text after the byte-order mark as single bytes.
bool narrow(int in, int out) {
  unsigned char block[kConvertBlock];
  unsigned char text[kConvertBlock / 2];
  for (;;) {
    ssize_t n = read_full(in, block, sizeof block);
    if (n < 0) return false;
    if (n == 0) return true;
    std::size_t kept = 0;
    for (auto i = static_cast<std::size_t>(block[0] == 0 ? 1 : 0); i < static_cast<std::size_t>(n); i += 2)
      if (block[i] != 0) text[kept++] = block[i];
    if (!platform::write_all(out, text, kept)) return false;
  }
}

}  // namespace

bool normalize_text_file(std::string_view path) {
  if (path.empty()) return true;
  std::string file = platform::host_path(path);
  platform::UniqueFd in(file.empty() ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) return false;
  unsigned char mark[2];
  if (read_full(in.get(), mark, sizeof mark) != 2) return true;
  bool utf16 = (mark[0] == 0xff && mark[1] == 0xfe) || (mark[0] == 0xfe && mark[1] == 0xff);
  if (!utf16) return true;

  std::string temp = platform::host_path(kConvertTempFile);
  platform::UniqueFd out(temp.empty() ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.ok()) return false;
  bool ok = narrow(in.get(), out.get());
  if (::close(out.release()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  in.reset();
  ::unlink(file.c_str());
  return std::rename(temp.c_str(), file.c_str()) == 0;
}

}  // namespace orvik::maint
