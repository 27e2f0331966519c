/*
 * Implements the store's file primitives on plain POSIX calls. Both replace functions go through
 * finish_replace: write a temporary file, optionally sync it, rename it over the target, and
 * unlink the temporary on any failure, so a reader of the target sees the old or the new text and
 * never a mix. An open that fails with ENOENT creates the missing parent directories and retries
 * once. FileLock keeps an exclusive flock for as long as its descriptor stays open.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace orvik::configstore {
namespace {

constexpr mode_t kFileMode = 0600;  // the settings hold passwords
constexpr mode_t kDirMode = 0755;

// for_dirs is the final path even when opening its ".tmp" sibling, which lives in the same
// directory, so the one directory that is needed gets created.
int open_retrying_dirs(const std::string& path, int flags, const std::string& for_dirs) {
  int fd = ::open(path.c_str(), flags, kFileMode);
  if (fd < 0 && errno == ENOENT && make_parent_dirs(for_dirs)) {
    fd = ::open(path.c_str(), flags, kFileMode);
  }
  return fd;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool sync_dir(const std::string& path) {
  UniqueFd dir(::open(parent_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir && ::fsync(dir.get()) == 0;
}

// Writes, syncs as asked and renames; removes the temporary file on failure.
bool finish_replace(UniqueFd& fd, const std::string& tmp, const std::string& path,
                    std::string_view text, Durability durability, FileStamp* stamp) {
  bool ok = write_all(fd.get(), text);
  if (ok && durability == Durability::flushed) ok = ::fsync(fd.get()) == 0;
  if (ok && stamp != nullptr) {
    struct stat st {};
    ok = ::fstat(fd.get(), &st) == 0;
    *stamp = stamp_of(st);
  }
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // A rename lasts through a power cut only once the directory holding the name is synced, so
  // flushed syncs the parent after the rename; a failure there returns false although the new file
  // is already in place.
  return durability != Durability::flushed || sync_dir(path);
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FileStamp stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, static_cast<long>(st.st_mtim.tv_sec),
          static_cast<long>(st.st_mtim.tv_nsec)};
}

FileText read_open_file(int fd, const struct stat& st) {
  FileText out;
  if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) > kFileMaxBytes) {
    out.status = ReadStatus::too_large;
    return out;
  }
  // One byte more than the size announces, so that the end is seen without
  // growing the buffer; a file that is not regular may still grow it.
  out.text.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    // The buffer is full. For a regular file of size n that happens only after n+1 bytes, meaning
    // the file grew; it then grows in 4096-byte steps up to kFileMaxBytes + 1, and filling that
    // marks the file too_large.
    if (got == out.text.size()) {
      if (got > kFileMaxBytes) {
        out.status = ReadStatus::too_large;
        out.text.clear();
        return out;
      }
      out.text.resize(std::min(kFileMaxBytes + 1, got + 4096));
    }
    ssize_t n = ::pread(fd, out.text.data() + got, out.text.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      out.text.clear();
      return out;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.text.resize(got);
  out.status = ReadStatus::ok;
  return out;
}

FileText read_file(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return {errno == ENOENT ? ReadStatus::missing : ReadStatus::failed, {}};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return {};
  if (S_ISDIR(st.st_mode)) return {};
  return read_open_file(fd.get(), st);
}

// Creates every prefix that ends before a '/', searching from index 1 so a leading '/' gives no
// empty name: "/a/b/f" makes "/a" then "/a/b" and never "f"; a directory that already exists
// counts as success.
bool make_parent_dirs(const std::string& path) {
  std::size_t pos = 1;
  for (;;) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) return true;
    std::string dir = path.substr(0, slash);
    if (::mkdir(dir.c_str(), kDirMode) != 0 && errno != EEXIST) return false;
    pos = slash + 1;
  }
}

bool replace_locked_file(const std::string& path, std::string_view text, Durability durability,
                         UniqueFd* kept, FileStamp* stamp) {
  if (path.empty()) return false;
  std::string tmp = path + ".tmp";
  // O_TRUNC lets a ".tmp" left behind by a killed writer be reused, which only the store lock
  // makes sound.
  UniqueFd fd(open_retrying_dirs(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, path));
  if (!fd || !finish_replace(fd, tmp, path, text, durability, stamp)) return false;
  if (kept != nullptr) *kept = std::move(fd);
  return true;
}

bool replace_file(const std::string& path, std::string_view text) {
  if (path.empty()) return false;
  std::string tmp = path + ".XXXXXX";
  // mkostemp replaces the six X's with a unique name and creates the file exclusively with mode
  // 0600.
  UniqueFd fd(::mkostemp(tmp.data(), O_CLOEXEC));
  if (!fd) return false;
  return finish_replace(fd, tmp, path, text, Durability::volatile_file, nullptr);
}

std::optional<FileLock> FileLock::acquire(const std::string& path) {
  if (path.empty()) return std::nullopt;
  UniqueFd fd(open_retrying_dirs(path, O_RDWR | O_CREAT | O_CLOEXEC, path));
  if (!fd) return std::nullopt;
  // flock waits until every other holder lets go; an interrupted wait is retried.
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return FileLock(std::move(fd));
}

}  // namespace orvik::configstore
