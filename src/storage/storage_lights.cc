/*
 * Runs the shell commands that switch the storage lights off once no entry other than "." and ".."
 * is left in the mount folder. A folder that cannot be opened is reported on the console instead.
 */
#include "storage/storage_lights.h"

#include <dirent.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/command_runner.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::storage {
namespace {

constexpr const char* kMountFolder = "/tmp/mnt";
constexpr std::string_view kLightsOff[] = {
    "/sbin/ledctl -n usb1 -c green -s off >/dev/console ",
    "/sbin/ledctl -n usb3 -c green -s off >/dev/console ",
    "/sbin/ledctl -n sata -c green -s off >/dev/console ",
};

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

void storage_lights_off_when_unmounted() {
  std::string host = platform::host_path(kMountFolder);
  // An empty host path gives a null handle and takes the same error path as a failed opendir.
  std::unique_ptr<DIR, CloseDir> dir(host.empty() ? nullptr : ::opendir(host.c_str()));
  if (!dir) {
    platform::console_printf("Error when read directory: %s", kMountFolder);
    return;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != "..") return;
  }
  for (std::string_view line : kLightsOff) platform::run_shell(line);
}

}  // namespace orvik::storage
