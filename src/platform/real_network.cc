#include "platform/real_network.h"

#include <sys/stat.h>

#include "platform/paths.h"

namespace orvik::platform {
namespace {

// The machine's own namespace is that of process 1; a process that cannot
// see it (no permission, no /proc) is not let near the network.
bool in_own_network_namespace() {
  struct stat self {};
  struct stat init {};
  if (::stat("/proc/self/ns/net", &self) != 0) return false;
  if (::stat("/proc/1/ns/net", &init) != 0) return false;
  return self.st_ino != init.st_ino || self.st_dev != init.st_dev;
}

}  // namespace

bool real_network() {
  if (!sandboxed()) return true;
  return exists("/sim/real-network") && in_own_network_namespace();
}

}  // namespace orvik::platform
