/*
 * Runs device commands five ways: as a shell line, detached, as a plain argv with an optional
 * output file, or capturing the standard output of a shell line or an argv. Each entry point first
 * asks sandboxed(). In the sandbox it appends a line to the command journal and hands the call to
 * the simulator through simulate or simulate_capture; otherwise it forks and execs for real. Most
 * waits go through wait_for, which also makes the config store recheck its working copy.
 * IgnoreInterrupts brackets fork and wait in run_shell, run_argv, read_argv_output and simulate.
 */
#include "platform/command_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "configstore.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace orvik::platform {
namespace {

// Exit status of a child whose setup or exec failed, matching the shell's code for a command it
// cannot find. Callers read 127 as could not be started.
constexpr int kCannotStart = 127;

using Fd = UniqueFd;

// Blocks SIGINT and SIGQUIT for the caller while a child runs, as system() does.
class IgnoreInterrupts {
 public:
  // Keeps the previous SIGINT and SIGQUIT dispositions so the destructor puts back exactly what
  // the caller had, including its own handlers.
  IgnoreInterrupts() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &old_int_);
    sigaction(SIGQUIT, &ign, &old_quit_);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// Ignored dispositions survive exec. Resetting them in the child lets the new program start with
// default SIGINT, SIGQUIT and SIGCHLD handling while the parent keeps ignoring the first two.
void default_signals_in_child() {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);
}

// Retries waitpid across signal interruptions. Any other error gives -1 and skips the config
// recheck. Success returns the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // The program may have changed settings: the next read looks.
  configstore::recheck_working_copy();
  return status;
}

// ---- sandbox: journal and simulator ---------------------------------------

void escape_into(std::string& out, std::string_view text, bool escape_tab) {
  // Backslashes are doubled so a literal backslash followed by n cannot be mistaken for an escaped
  // line feed. Tabs are escaped only for argv calls, where a raw tab would look like an element
  // separator; shell lines keep theirs.
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t':
        if (escape_tab) out += "\\t";
        else out += c;
        break;
      default: out += c;
    }
  }
}

// The whole line is built before the file is opened, so it goes out in a single append write. Each
// element is preceded by a tab, e.g. way argv with /bin/x and -a gives argv, tab, /bin/x, tab, -a
// and a line feed.
void journal(std::string_view way, const std::vector<std::string>& command, bool argv_form) {
  std::string line(way);
  for (const auto& part : command) {
    line += '\t';
    escape_into(line, part, argv_form);
  }
  line += '\n';
  // When host_path gives an empty path, or the open fails, nothing is journaled and the caller
  // carries on. A failed write is ignored too.
  std::string path = host_path("/sim/commands.log");
  if (path.empty()) return;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

// Runs the simulator with its standard output on out_fd (-1: /dev/null);
// returns its wait status, or a plain 0 when there is no simulator.
int simulate(std::string_view way, const std::vector<std::string>& args, int out_fd,
             bool with_stderr) {
  // Because of that plain 0, sandboxed shell and argv calls report success when no simulator is
  // installed.
  std::string sim = host_path("/sim/device");
  if (sim.empty() || ::access(sim.c_str(), X_OK) != 0) return 0;
  std::string root(sandbox_root());
  // The simulator's first argument is the way and the rest are the command's elements. A shell
  // line therefore arrives as a single argument after shell.
  std::vector<std::string> argv_text{sim, std::string(way)};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Held across fork and wait. Its destructor restores the caller's handlers only after the child
  // has been reaped.
  IgnoreInterrupts quiet;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    default_signals_in_child();
    // Standard input comes from /dev/null. Standard output goes to out_fd, or to /dev/null when
    // out_fd is -1. Standard error follows out_fd only in the with-stderr mode.
    int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out_fd >= 0 ? out_fd : null_fd, STDOUT_FILENO);
    if (with_stderr && out_fd >= 0) ::dup2(out_fd, STDERR_FILENO);
    // The simulator runs with the sandbox root as its working directory, so relative paths such as
    // sim/args land inside the sandbox. A failed chdir reports as 127.
    if (::chdir(root.c_str()) != 0) ::_exit(kCannotStart);
    ::execv(argv[0], argv.data());
    ::_exit(kCannotStart);
  }
  return wait_for(pid);
}

// Runs the simulator and collects its standard output.
int simulate_capture(std::string_view way, const std::vector<std::string>& args, std::string& out) {
  // The pipe is close-on-exec, so only the end dup2'ed onto standard output reaches the simulator;
  // dup2 clears the flag on the new descriptor.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);
  std::string sim = host_path("/sim/device");
  // Without a simulator the capture stays empty and the status is 0, so read callers return an
  // empty string.
  if (sim.empty() || ::access(sim.c_str(), X_OK) != 0) return 0;
  std::string root(sandbox_root());
  std::vector<std::string> argv_text{sim, std::string(way)};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    default_signals_in_child();
    int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ::dup2(write_end.get(), STDOUT_FILENO);
    if (::chdir(root.c_str()) != 0) ::_exit(kCannotStart);
    ::execv(argv[0], argv.data());
    ::_exit(kCannotStart);
  }
  ::close(write_end.release());
  // The parent closed its write end just above; without that, read would never see end of file and
  // would block after the child exits. The loop retries on EINTR and stops at end of file or any
  // other error, keeping what it has read.
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(read_end.get(), buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return wait_for(pid);
}

// The status >= 0 test keeps the -1 of a failed fork or wait from being decoded as a wait status.
bool exited_with(int status, int code) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Opens the output file of run_argv as the flags say; -1 with errno on failure.
int open_output(const std::string& host, int flags) {
  // A path that cannot be mapped into the sandbox reports EACCES, so the caller's message reads as
  // a permission failure.
  if (host.empty()) {
    errno = EACCES;
    return -1;
  }
  // Append keeps the existing file and its mode. Every other value, including kOutputWithStderr,
  // takes the truncating path below.
  if (flags == kOutputAppend) return ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  ::unlink(host.c_str());
  // Because the file was unlinked first, O_CREAT makes a new file, so an old file's mode or owner
  // does not carry over. fchmod then sets the full 0666, which the create mode alone would lose to
  // the umask.
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) ::fchmod(fd, 0666);
  return fd;
}

}  // namespace

// Device builds journal nothing. The argv form escapes tabs inside the parts, as for argv
// elements.
void journal_call(std::string_view way, std::span<const std::string_view> parts) {
  if (!sandboxed()) return;
  journal(way, std::vector<std::string>(parts.begin(), parts.end()), true);
}

int run_shell(std::string_view line) {
  // The line is journaled whole, with raw tabs, and reaches the simulator as a single argument.
  if (sandboxed()) {
    std::vector<std::string> cmd{std::string(line)};
    journal("shell", cmd, false);
    return simulate("shell", cmd, -1, false);
  }
  // Copied so that execl gets a NUL-terminated string.
  std::string text(line);
  IgnoreInterrupts quiet;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    default_signals_in_child();
    ::execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
    ::_exit(kCannotStart);
  }
  return wait_for(pid);
}

void run_detached(std::string_view line) {
  if (sandboxed()) {
    std::vector<std::string> cmd{std::string(line)};
    journal("detached", cmd, false);
    simulate("detached", cmd, -1, false);
    return;
  }
  std::string text(line);
  // The parent returns at once, whether or not fork succeeded; only the child goes on to exec.
  pid_t pid = ::fork();
  if (pid != 0) return;
  init_libconfig(0);
  default_signals_in_child();
  ::execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
  ::_exit(kCannotStart);
}

int run_argv(std::string_view output_path, int flags, std::span<const std::string_view> argv) {
  // An empty argv has no program to run.
  if (argv.empty()) return -1;
  std::size_t count = argv.size();
  // count is at least 1 here, so count - 1 cannot wrap. For example, a path with 120 arguments
  // gives count 121, which is cut to 100: the path plus the first 99 arguments.
  if (count - 1 > kMaxArgv) {
    console("warning: drop some argv!");
    count = kMaxArgv + 1;
  }
  std::vector<std::string> args(argv.begin(), argv.begin() + static_cast<std::ptrdiff_t>(count));

  if (sandboxed()) {
    // Only the journal sees the redirection, as a last element such as >>/tmp/out for append or
    // &>/tmp/out with standard error. The simulator gets the bare argv.
    std::vector<std::string> logged = args;
    if (!output_path.empty()) {
      const char* redirect = flags == kOutputAppend ? ">>" : flags == kOutputWithStderr ? "&>" : ">";
      logged.push_back(redirect + std::string(output_path));
    }
    journal("argv", logged, true);
    if (output_path.empty()) return simulate("argv", args, -1, false);
    // In the sandbox the output file is opened by the parent, inside the root, and becomes the
    // simulator's standard output.
    Fd out(open_output(host_path(output_path), flags));
    if (out.get() < 0) {
      std::printf("can not open %s %s\n", std::string(output_path).c_str(), std::strerror(errno));
      std::fflush(stdout);
      // 127 << 8 is 32512, which WIFEXITED accepts and WEXITSTATUS reads as 127, the same status
      // the device path's child gives.
      return kCannotStart << 8;  // as the wait status of a child that exited with 127
    }
    return simulate("argv", args, out.get(), flags == kOutputWithStderr);
  }

  // execv needs a null-terminated array of char pointers. These point into args, which must stay
  // alive until the exec.
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::string out_path(output_path);
  IgnoreInterrupts quiet;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    default_signals_in_child();
    // On the device the file is opened in the child. An open failure therefore prints its message
    // there and ends the child with 127.
    if (!out_path.empty()) {
      int fd = open_output(out_path, flags);
      if (fd < 0) {
        std::printf("can not open %s %s\n", out_path.c_str(), std::strerror(errno));
        std::fflush(stdout);
        ::_exit(kCannotStart);
      }
      ::dup2(fd, STDOUT_FILENO);
      if (flags == kOutputWithStderr) ::dup2(fd, STDERR_FILENO);
    }
    ::execv(cargv[0], cargv.data());
    ::_exit(kCannotStart);
  }
  return wait_for(pid);
}

std::optional<std::string> read_command_output(std::string_view line) {
  std::string out;
  if (sandboxed()) {
    std::vector<std::string> cmd{std::string(line)};
    journal("read", cmd, false);
    int status = simulate_capture("read", cmd, out);
    // In the sandbox any 127 means the command cannot be started, even if the simulator printed
    // something first.
    if (status < 0 || exited_with(status, kCannotStart)) return std::nullopt;
    return out;
  }
  std::string text(line);
  // popen also runs the line through /bin/sh -c. The e mode flag makes the pipe close-on-exec.
  std::FILE* p = ::popen(text.c_str(), "re");
  if (!p) return std::nullopt;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = ::pclose(p);
  // On the device a 127 counts as not started only when nothing was printed. A command that
  // printed text and then exited 127 still returns its text.
  if (exited_with(status, kCannotStart) && out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> read_argv_output(std::span<const std::string_view> argv) {
  if (argv.empty()) return std::nullopt;
  std::vector<std::string> args(argv.begin(), argv.end());
  std::string out;
  if (sandboxed()) {
    journal("read", args, true);
    // Journaled as a read but simulated as an argv call, so the simulator receives each element as
    // its own argument.
    int status = simulate_capture("argv", args, out);
    if (status < 0 || exited_with(status, kCannotStart)) return std::nullopt;
    return out;
  }

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  IgnoreInterrupts quiet;
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    default_signals_in_child();
    // Standard input is redirected so the program does not read the caller's standard input.
    int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ::dup2(write_end.get(), STDOUT_FILENO);
    ::execv(cargv[0], cargv.data());
    ::_exit(kCannotStart);
  }
  // The parent's write end must go, or the read loop would never see end of file after the child
  // and its descendants close theirs.
  write_end.reset();
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(read_end.get(), buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  int status = wait_for(pid);
  if (status < 0 || (exited_with(status, kCannotStart) && out.empty())) return std::nullopt;
  return out;
}

// In the sandbox the process records the reboot and then exits with 0, so control never returns to
// the caller. On the device, 127 is reached only when execl fails.
void exec_reboot() {
  if (sandboxed()) {
    std::vector<std::string> cmd{"/sbin/reboot"};
    journal("reboot", cmd, false);
    simulate("reboot", cmd, -1, false);
    ::_exit(0);
  }
  ::execl("/sbin/reboot", "reboot", static_cast<char*>(nullptr));
  ::_exit(kCannotStart);
}

}  // namespace orvik::platform
