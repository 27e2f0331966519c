// File primitives of the store: owned descriptors, whole-file reads, files
// replaced by rename so a reader sees the old or the new text and never a
// mix, and the lock that serialises every change.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::configstore {

// Nothing the store reads legitimately comes near this; it bounds what a
// foreign upload can make a process allocate.
inline constexpr std::size_t kFileMaxBytes = 64u << 20;

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  void reset();

 private:
  int fd_ = -1;
};

// What identifies one version of a file that is only ever replaced, never
// rewritten in place; size and time also catch a hand edit in place.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long mtime_sec = 0;
  long mtime_nsec = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp stamp_of(const struct stat& st);

enum class ReadStatus { ok, missing, failed, too_large };

struct FileText {
  ReadStatus status = ReadStatus::failed;
  std::string text;
};

FileText read_file(const std::string& path);
// Reads an open file from its start; `st` is its fstat.
FileText read_open_file(int fd, const struct stat& st);

// Creates the missing directories above `path`.
bool make_parent_dirs(const std::string& path);

enum class Durability { volatile_file, flushed };

// Replaces `path` with `text` through the temporary file path + ".tmp".
// Only for files written under the store lock, where one fixed temporary
// name cannot be shared by two writers. `flushed` syncs the data before the
// rename and the directory after it, so a power cut or a kill leaves either
// the old or the new file. When `kept` is given it receives the
// descriptor of the new file.
bool replace_locked_file(const std::string& path, std::string_view text, Durability durability,
                         UniqueFd* kept = nullptr, FileStamp* stamp = nullptr);

// The same for a file outside the store, through a unique temporary name.
bool replace_file(const std::string& path, std::string_view text);

// Exclusive flock(2) on the lock file for the life of the object.
class FileLock {
 public:
  static std::optional<FileLock> acquire(const std::string& path);

 private:
  explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;  // closing it releases the lock
};

}  // namespace orvik::configstore
