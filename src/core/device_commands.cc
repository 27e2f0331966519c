/*
 * Builds on the platform command runner to run CGI helper scripts and to fork children that
 * outlive the request, one of which reboots the device after a delay.
 */
#include "core/device_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <string>

#include "configstore.h"
#include "platform/clock.h"

namespace orvik::core {

void run_cgi_script(std::string_view mode, std::string_view script, std::string_view verb) {
  std::string line = "/www/cgi-bin/";
  line += script;
  line += ' ';
  line += verb;
  line += " >/dev/console";
  if (mode == "eval") {
    run_detached(line);
  } else {
    run_shell(line);
  }
}

pid_t fork_detached_child() {
  // Flushing every stdio stream before fork keeps buffered output from being written by both
  // processes.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC); null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    ::close(null_fd);
  }
  init_libconfig(0);
  return 0;
}

void reboot_later() {
  if (fork_detached_child() != 0) return;
  platform::sleep_seconds(10);
  platform::exec_reboot();
}

}  // namespace orvik::core
