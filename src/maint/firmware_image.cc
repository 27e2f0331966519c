/*
 * Runs the image checks on a file reached through platform::host_path. check_firmware_image reads
 * the first kModelTestBytes and passes them to model_matches. It then adds those same bytes and
 * the rest of the file into one wrapping 8-bit sum that must end at 0xFF. verify_firmware_image
 * stores any failing reason with set_upgrade_code, and read_image_labels takes the second and
 * third header lines through fgets and strips their fixed labels before escaping.
 */
#include "maint/firmware_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kDeviceField = "device:";
// Checksum reads: large enough that the system calls cost nothing beside the
// sum, small enough to stay on the stack.
constexpr std::size_t kSumBlock = 64 * 1024;

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool icontains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (iequals(text.substr(i, part.size()), part)) return true;
  return false;
}

std::uint8_t byte_sum(const unsigned char* p, std::size_t n) {
  // Wrapping 8-bit lanes: the compiler turns this into wide vector adds.
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + p[i]);
  return sum;
}

class ReadFd {
 public:
  explicit ReadFd(std::string_view device_path) {
    const std::string host = platform::host_path(device_path);
    // An empty host path leaves fd_ at -1, which callers see as no image.
    fd_ = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~ReadFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadFd(const ReadFd&) = delete;
  ReadFd& operator=(const ReadFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads until `n` bytes or the end; -1 on an error.
ssize_t read_full(int fd, unsigned char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, buf + got, n - got);
    if (r < 0) return -1;
    // End of file: the short count is returned, not an error.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// One header line as a line reader with a kHeaderLineBuffer buffer sees it.
std::string next_line(std::FILE* f) {
  std::array<char, kHeaderLineBuffer> buf{};
  // At end of file this gives ""; a line longer than 127 characters comes back in pieces, the rest
  // read as the next line.
  if (!std::fgets(buf.data(), buf.size(), f)) return {};
  return std::string(buf.data());
}

std::string label_value(std::string_view line, std::size_t label) {
  line = line.substr(0, line.find_first_of("\r\n"));
  // A line no longer than its label gives "": "short" is 5 characters, not past kVersionLabel's 8.
  if (line.size() <= label) return {};
  return core::escape_script_text(line.substr(label));
}

}  // namespace

void set_upgrade_code(int code) {
  // The second try writes the same code; its result is not checked.
  if (!core::write_status_code(kUpgradeCodeFile, code)) core::write_status_code(kUpgradeCodeFile, code);
}

bool model_matches(std::string_view head) {
  head = head.substr(0, kModelTestBytes);
  // Text after a NUL is not looked at: "abc\0ZT640" is tested as "abc".
  head = head.substr(0, head.find('\0'));
  const auto at = head.find(kDeviceField);
  if (at == std::string_view::npos) return icontains(head, kModelName);
  std::string_view value = head.substr(at + kDeviceField.size());
  value = value.substr(0, value.find('\n'));
  if (value.ends_with('\r')) value.remove_suffix(1);
  // A value over 31 characters fails without being compared.
  if (value.size() > kModelValueMax) return false;
  return value.empty() || iequals(value, kModelName);
}

int check_firmware_image(std::string_view path) {
  ReadFd fd(path);
  if (fd.get() < 0) return kUpgradeNoImage;
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  unsigned char block[kSumBlock];
  const ssize_t head = read_full(fd.get(), block, kModelTestBytes);
  // An empty file or a read error counts as no image.
  if (head <= 0) return kUpgradeNoImage;
  if (!model_matches(std::string_view(reinterpret_cast<const char*>(block), head))) {
    platform::console_printf("Not match %s!!!\n", std::string(kModelName).c_str());
    return kUpgradeWrongModel;
  }
  // The bytes read for the model test join the sum, so each byte of the file is added once.
  std::uint8_t sum = byte_sum(block, static_cast<std::size_t>(head));
  for (;;) {
    const ssize_t n = ::read(fd.get(), block, sizeof block);
    if (n < 0) return kUpgradeNoImage;
    if (n == 0) break;
    sum = static_cast<std::uint8_t>(sum + byte_sum(block, static_cast<std::size_t>(n)));
  }
  // A 64-byte file whose bytes add to 0xFF passes: the loop sees end of file at its first read.
  if (sum != 0xFF) {
    platform::console("The image has bad check-sum!\n");
    return kUpgradeBadChecksum;
  }
  return 0;
}

int verify_firmware_image(std::string_view path) {
  const int reason = check_firmware_image(path);
  if (reason == 0) return 1;
  set_upgrade_code(reason);
  return 0;
}

std::optional<ImageLabels> read_image_labels(std::string_view path) {
  const std::string host = platform::host_path(path);
  std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "rbe");
  if (!f) return std::nullopt;
  next_line(f);
  ImageLabels labels;
  labels.version = label_value(next_line(f), kVersionLabel);
  labels.region = label_value(next_line(f), kRegionLabel);
  std::fclose(f);
  return labels;
}

}  // namespace orvik::maint
