/*
 * Takes the login-state flock once per request: a flag in the request context marks that a guard
 * holds it, so nested guards do nothing and only the outermost opens, locks and, by closing,
 * releases the file.
 */
#include "auth/login_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "auth/login_files.h"
#include "core/request_context.h"
#include "platform/paths.h"

namespace orvik::auth {

LoginStateLock::LoginStateLock() {
  core::RequestContext& ctx = core::request();
  if (ctx.login_state_locked) return;
  outer_ = true;
  ctx.login_state_locked = true;
  std::string path = platform::host_path(kLoginLockFile);
  if (path.empty()) return;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return;
  // Retried only when a signal interrupts the wait.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

LoginStateLock::~LoginStateLock() {
  if (!outer_) return;
  core::request().login_state_locked = false;
  // Closing the only descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace orvik::auth
