#include "maint/private_download.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "core/body.h"
#include "platform/paths.h"
#include "platform/send_file.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kDownloadDir = "/tmp/";
constexpr std::string_view kUniqueSuffix = "XXXXXX";

// The file this request holds for its answer; closed when the process ends.
int& held_fd() {
  static int fd = -1;
  return fd;
}

}  // namespace

std::optional<std::string> make_private_file(std::string_view stem) {
  std::string device = std::string(kDownloadDir) + std::string(stem) + std::string(kUniqueSuffix);
  std::string host = platform::host_path(device);
  if (host.empty()) return std::nullopt;
  const int fd = ::mkostemp(host.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  // mkostemp filled in the last characters of the host name; the device name
  // ends with the same ones.
  device.replace(device.size() - kUniqueSuffix.size(), kUniqueSuffix.size(),
                 host.substr(host.size() - kUniqueSuffix.size()));
  return device;
}

void remove_device_file(std::string_view path) {
  const std::string host = platform::host_path(path);
  if (!host.empty()) ::unlink(host.c_str());
}

bool hold_download(std::string_view path) {
  const std::string host = platform::host_path(path);
  const int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  remove_device_file(path);
  if (fd < 0) return false;
  if (held_fd() >= 0) ::close(held_fd());
  held_fd() = fd;
  return true;
}

void send_download(std::FILE* out, const char* name, int site) {
  int& fd = held_fd();
  if (fd < 0) return;
  core::SlowReadReporter report(name, site);
  platform::send_file(fd, out, [&] { report.tick(); });
  std::fflush(out);
  ::close(fd);
  fd = -1;
}

}  // namespace orvik::maint
