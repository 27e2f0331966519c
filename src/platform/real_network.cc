#include "platform/real_network.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/paths.h"

namespace orvik::platform {
namespace {

// A namespace made by `ip netns add` is bind-mounted under /run/netns.
bool in_named_namespace(const struct stat& self) {
  DIR* dir = ::opendir("/run/netns");
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat named {};
    const std::string path = std::string("/run/netns/") + entry->d_name;
    if (::stat(path.c_str(), &named) == 0 && named.st_ino == self.st_ino && named.st_dev == self.st_dev) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The machine's own namespace is that of process 1. Where process 1 may not
// be looked at (a container that hides it even from root), only a namespace
// made by `ip netns add` counts; a process without /proc is not let near
// the network.
bool in_own_network_namespace() {
  struct stat self {};
  struct stat init {};
  if (::stat("/proc/self/ns/net", &self) != 0) return false;
  if (::stat("/proc/1/ns/net", &init) != 0) return in_named_namespace(self);
  return self.st_ino != init.st_ino || self.st_dev != init.st_dev;
}

}  // namespace

bool real_network() {
  if (!sandboxed()) return true;
  return exists("/sim/real-network") && in_own_network_namespace();
}

}  // namespace orvik::platform
