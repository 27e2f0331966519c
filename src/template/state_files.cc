#include "template/state_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "core/text/status_files.h"
#include "platform/paths.h"

namespace orvik::template_ {
namespace {

// Owns the descriptor of one state file while it is read.
class ReadFd {
 public:
  explicit ReadFd(std::string_view device_path) {
    std::string host = platform::host_path(device_path);
    if (!host.empty()) fd_ = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~ReadFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadFd(const ReadFd&) = delete;
  ReadFd& operator=(const ReadFd&) = delete;

  bool ok() const { return fd_ >= 0; }

  // Appends up to `max` bytes to out; files under /proc report no size, so
  // read until the end rather than trusting fstat.
  void read_into(std::string& out, std::size_t max) const {
    char buf[4096];
    while (out.size() < max) {
      std::size_t want = std::min(sizeof buf, max - out.size());
      ssize_t n = ::read(fd_, buf, want);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
};

}  // namespace

char read_first_char(std::string_view device_path) {
  ReadFd f(device_path);
  if (!f.ok()) return 0;
  std::string text;
  f.read_into(text, 1);
  return text.empty() ? 0 : text.front();
}

std::optional<std::string> read_first_line(std::string_view device_path, std::size_t max) {
  ReadFd f(device_path);
  if (!f.ok()) return std::nullopt;
  std::string text;
  // One byte more than the limit so that a line of exactly `max` bytes still
  // shows its line end.
  f.read_into(text, max + 1);
  return std::string(first_line_of(text, max));
}

std::string_view first_line_of(std::string_view text, std::size_t max) {
  text = text.substr(0, text.find('\n')).substr(0, max);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

bool replace_state_file(std::string_view device_path, std::string_view text) {
  const std::string temp = std::string(device_path) + "." + std::to_string(::getpid());
  const std::string host_temp = platform::host_path(temp);
  const std::string host_final = platform::host_path(device_path);
  if (host_temp.empty() || host_final.empty()) return false;
  if (core::write_text_file(text, temp) && ::rename(host_temp.c_str(), host_final.c_str()) == 0) {
    return true;
  }
  ::unlink(host_temp.c_str());
  return false;
}

std::optional<std::string> read_small_file(std::string_view device_path, std::size_t max) {
  ReadFd f(device_path);
  if (!f.ok()) return std::nullopt;
  std::string text;
  f.read_into(text, max);
  return text;
}

int leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  text.remove_prefix(i);
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace orvik::template_
