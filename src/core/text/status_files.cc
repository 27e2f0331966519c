/*
 * Reads and writes small files shared with other processes, through device paths mapped to host
 * paths. Text files are read as a bounded head or a first line, and written whole. Status code
 * files hold one native-endian int. Every function opens and closes its own descriptor through
 * UniqueFd.
 */
#include "core/text/status_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace orvik::core {
namespace {

// The mode given to open is reduced by the umask, which is why write_status_code sets it again
// with fchmod.
constexpr mode_t kSharedFileMode = 0666;
// The device programs that share these files write a 4-byte int.
static_assert(sizeof(int) == 4);

using Fd = platform::UniqueFd;

// An empty host path means the mapping refused the device path (such as one leading outside the
// root), so nothing is opened. O_CLOEXEC keeps the descriptor from passing to programs run by
// exec.
Fd open_device_file(std::string_view path, int flags) {
  std::string host = platform::host_path(path);
  if (host.empty()) return Fd(-1);
  return Fd(::open(host.c_str(), flags | O_CLOEXEC, kSharedFileMode));
}

// Reads up to `size` bytes, retrying short reads; the number read, or -1.
ssize_t read_fully(int fd, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    // A read cut by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // At end of file the count read so far is returned, which may be short or 0.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool write_fully(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes is treated as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> read_file_head(std::string_view path, std::size_t max) {
  Fd fd = open_device_file(path, O_RDONLY);
  if (!fd.ok()) return std::nullopt;
  std::string text;
  std::array<char, 4096> buf;
  // Reads in 4096-byte chunks without ever asking for more than is left of max. For max 5000 on a
  // 10000-byte file: 4096, then 904, then the loop ends.
  while (text.size() < max) {
    const std::size_t want = std::min(buf.size(), max - text.size());
    ssize_t n = read_fully(fd.get(), buf.data(), want);
    if (n <= 0) break;
    text.append(buf.data(), static_cast<std::size_t>(n));
    // read_fully only comes back short at end of file, so no further read is needed.
    if (static_cast<std::size_t>(n) < want) break;  // the end of the file
  }
  return text;
}

std::string read_first_line(std::string_view path) {
  // At most kFirstLineMax bytes are read, which cuts a longer line; a missing file reads as "".
  std::string text = read_file_head(path, kFirstLineMax).value_or("");
  // The explicit length 3 includes the NUL in the set. When none is found, npos exceeds the size
  // and min keeps the whole text.
  text.resize(std::min(text.size(), text.find_first_of(std::string_view("\r\n\0", 3))));
  return text;
}

bool write_text_file(std::string_view text, std::string_view path) {
  Fd fd = open_device_file(path, O_WRONLY | O_CREAT | O_TRUNC);
  // An empty text only truncates the file and still counts as written.
  return fd.ok() && write_fully(fd.get(), text.data(), text.size());
}

int read_status_code(std::string_view path) {
  Fd fd = open_device_file(path, O_RDONLY);
  // A missing file reads as 0, the same as a stored 0.
  if (!fd.ok()) return 0;
  char bytes[sizeof(int)];
  // Fewer than 4 bytes gives 0; bytes after the first 4 are ignored.
  if (read_fully(fd.get(), bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) return 0;
  int value;
  // memcpy copies the 4 bytes in native order without needing an aligned int buffer.
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

bool write_status_code(std::string_view path, int value) {
  Fd fd = open_device_file(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!fd.ok()) return false;
  // The pages, the device's programs and forked children all rewrite these
  // files, so the mode must not depend on this process's umask.
  ::fchmod(fd.get(), kSharedFileMode);
  char bytes[sizeof(int)];
  std::memcpy(bytes, &value, sizeof bytes);
  return write_fully(fd.get(), bytes, sizeof bytes);
}

}  // namespace orvik::core
