// One advisory lock (flock on /tmp/AUTH_lock) around every read-change-write
// of the login-state files, so that simultaneous request processes never
// lose each other's changes or hand out the same guest place twice.
#pragma once

namespace orvik::auth {

// Holds the lock for its lifetime. Nested guards in the same process share
// the outer one. When the lock file cannot be opened the files are used
// unlocked, as the device always could.
class LoginStateLock {
 public:
  LoginStateLock();
  ~LoginStateLock();
  LoginStateLock(const LoginStateLock&) = delete;
  LoginStateLock& operator=(const LoginStateLock&) = delete;

 private:
  int fd_ = -1;
  bool outer_ = false;
};

}  // namespace orvik::auth
