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

void reboot_later() {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid != 0) return;
  // Let go of the client's connection so the page in progress completes.
  int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
  }
  init_libconfig(0);
  platform::sleep_seconds(10);
  platform::exec_reboot();
}

}  // namespace orvik::core
