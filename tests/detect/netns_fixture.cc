/*
 * Builds the two-namespace test rig and runs processes inside it. NetnsPair's constructor makes a
 * scratch directory, a sandbox root, two namespaces and a veth pair, keeping the first failure in
 * error_; its destructor deletes whatever was made. Peers go through start() and `ip netns exec`
 * into a process group of their own, so PeerProcess can signal the whole group with kill(-pid).
 * The probe runs in a forked child that joins the device namespace with setns and is reaped
 * through DeviceRun. Every bounded wait polls waitpid with WNOHANG every 20 ms against a
 * steady-clock deadline.
 */
#include "detect/netns_fixture.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace orvik::test {
namespace {

// Set as PATH in every child, so execvp finds ip and the peer tools whatever the test runner's
// environment holds.
constexpr const char* kToolPath = "/usr/sbin:/usr/bin:/sbin:/bin";
constexpr auto kPollStep = std::chrono::milliseconds(20);
// Exit status of a child that could not open its files, exec, or enter the namespace;
// DeviceRun::wait passes it through.
constexpr int kChildCannotEnter = 127;

// The pointers point into the strings of `args`, which must outlive the result unchanged; the
// trailing nullptr ends the list as execvp requires.
std::vector<char*> c_argv(std::vector<std::string>& args) {
  std::vector<char*> out;
  for (auto& a : args) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

// Runs argv (looked up in the tool path) with standard output and error
// into `out_path` (or /dev/null); the child's pid, -1 when fork failed.
pid_t start(std::vector<std::string> args, const std::string& out_path, bool own_group) {
  // Built before the fork, so the child only opens files, duplicates descriptors and execs.
  std::vector<char*> argv = c_argv(args);
  pid_t pid = ::fork();
  if (pid != 0) {
    // setpgid runs in both parent and child, so the group exists before this returns, whichever
    // process runs first, and kill(-pid) cannot miss it.
    if (pid > 0 && own_group) ::setpgid(pid, pid);
    return pid;
  }
  if (own_group) ::setpgid(0, 0);
  int in = ::open("/dev/null", O_RDONLY);
  // O_APPEND because every ip call shares ip.log; each appends instead of overwriting.
  int out = ::open(out_path.empty() ? "/dev/null" : out_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in < 0 || out < 0) _exit(kChildCannotEnter);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(out, STDERR_FILENO);
  ::setenv("PATH", kToolPath, 1);
  ::execvp(argv[0], argv.data());
  _exit(kChildCannotEnter);
}

// Shell-style: killed by signal 9 gives 137; stopped or anything else gives -1.
int exit_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for `pid` up to `limit`; true (and its status) when it ended.
bool wait_for(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    // A waitpid error other than EINTR counts as ended with status -1, so the caller does not poll
    // on to the deadline.
    if (r < 0 && errno != EINTR) {
      status = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string unique_suffix() {
  // Pid plus a per-process counter: parallel test processes and successive fixtures in one process
  // never share a namespace name.
  static std::atomic<int> counter{0};
  return std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

// ---------------------------------------------------------------- PeerProcess

PeerProcess::PeerProcess(PeerProcess&& other) noexcept
    : pid_(other.pid_), status_(other.status_), log_path_(std::move(other.log_path_)) {
  // With pid -1 the moved-from object's destructor returns from stop() without signalling
  // anything.
  other.pid_ = -1;
}

PeerProcess& PeerProcess::operator=(PeerProcess&& other) noexcept {
  if (this != &other) {
    // The current peer is stopped first, so taking the other one never leaks a running group.
    stop();
    pid_ = other.pid_;
    status_ = other.status_;
    log_path_ = std::move(other.log_path_);
    other.pid_ = -1;
  }
  return *this;
}

bool PeerProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // waitpid gives 0 while the child runs; an error also lands here and counts as running.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = exit_status(status);
  // Whatever it left behind in its group goes too.
  ::kill(-pid_, SIGKILL);
  // Once reaped the pid may be reused, so later calls and the destructor must not signal it again.
  pid_ = -1;
  return false;
}

int PeerProcess::wait_exit(int seconds) {
  if (pid_ <= 0) return status_;
  int status = 0;
  // On timeout pid_ stays set, so stop() or the destructor still kills the group.
  if (!wait_for(pid_, std::chrono::seconds(seconds), status)) return -1;
  status_ = exit_status(status);
  ::kill(-pid_, SIGKILL);
  pid_ = -1;
  return status_;
}

int PeerProcess::stop() {
  if (pid_ <= 0) return status_;
  ::kill(-pid_, SIGTERM);
  int status = 0;
  // If the leader has not ended a second after SIGTERM, the group gets SIGKILL and a blocking
  // reap; the group is killed once more afterwards so children that ignored SIGTERM go too.
  if (!wait_for(pid_, std::chrono::seconds(1), status)) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  ::kill(-pid_, SIGKILL);
  status_ = exit_status(status);
  pid_ = -1;
  return status_;
}

std::string PeerProcess::log() const { return log_path_.empty() ? std::string() : slurp(log_path_); }

bool PeerProcess::wait_packet_socket(unsigned ethertype, int seconds) const {
  if (pid_ <= 0) return false;
  // /proc/PID/net/packet lists the packet sockets of that process's network
  // namespace, one a line, the protocol (EtherType) as four hex digits in
  // the fourth column.
  char want[8];
  // The column is lowercase hex; 0x8863 gives "8863", and the mask keeps the text to four digits.
  std::snprintf(want, sizeof want, "%04x", ethertype & 0xffff);
  const std::string path = "/proc/" + std::to_string(pid_) + "/net/packet";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Reread each step because the socket may come later; when the process is gone the file yields
    // no lines and the loop runs to the deadline.
    std::istringstream lines(slurp(path));
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
      std::istringstream cols(line);
      std::string sk, refs, type, proto;
      if (cols >> sk >> refs >> type >> proto && proto == want) return true;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  return false;
}

// ------------------------------------------------------------------ DeviceRun

DeviceRun::~DeviceRun() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

int DeviceRun::wait(int limit_seconds) {
  if (pid_ <= 0) return -1;
  int status = 0;
  bool ended = wait_for(pid_, std::chrono::seconds(limit_seconds), status);
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
  // -1 for a timeout or death by signal, otherwise the child's exit code, 127 included.
  if (!ended || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// ------------------------------------------------------------------ NetnsPair

NetnsPair::NetnsPair() {
  const std::string suffix = unique_suffix();
  // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
  char dir[] = "/tmp/orvik-detect-XXXXXX";
  if (!::mkdtemp(dir)) {
    error_ = "mkdtemp failed";
    return;
  }
  work_ = dir;
  root_ = std::make_unique<Sandbox>();
  root_->write("/sim/real-network", "");

  // Each namespace name is stored only after its creation succeeded, so the destructor deletes
  // only namespaces that exist, and SetUp reads an empty device name as "could not create".
  if (!ip({"netns", "add", "orvik-dev-" + suffix})) {
    error_ = "ip netns add failed (not allowed here?)";
    return;
  }
  device_ns_ = "orvik-dev-" + suffix;
  if (!ip({"netns", "add", "orvik-isp-" + suffix})) {
    error_ = "ip netns add failed (not allowed here?)";
    return;
  }
  isp_ns_ = "orvik-isp-" + suffix;

  // The veth pair is made inside the device namespace and its other end is
  // moved straight into the ISP's: the machine's own namespace never holds it.
  const std::string dev(kDeviceInterface), isp(kIspInterface);
  // The && chain stops at the first failing step; the veth must exist before either end can be set
  // up.
  const bool ready =
      ip_in_device({"link", "set", "lo", "up"}) && ip_in_isp({"link", "set", "lo", "up"}) &&
      ip_in_device({"link", "add", dev, "address", std::string(kDeviceMac), "type", "veth", "peer", "name",
                    isp, "address", std::string(kIspMac), "netns", isp_ns_}) &&
      ip_in_device({"link", "set", dev, "up"}) && ip_in_isp({"link", "set", isp, "up"});
  if (!ready) error_ = "the veth pair " + dev + " / " + isp + " could not be set up";
}

NetnsPair::~NetnsPair() {
  // Deleting a namespace also destroys the veth end inside it.
  if (!isp_ns_.empty()) ip({"netns", "del", isp_ns_});
  if (!device_ns_.empty()) ip({"netns", "del", device_ns_});
  std::error_code ec;
  if (!work_.empty()) std::filesystem::remove_all(work_, ec);
}

bool NetnsPair::ip(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"ip"};
  argv.insert(argv.end(), args.begin(), args.end());
  // Before the work directory exists, the output of ip goes to /dev/null.
  const std::string log = work_.empty() ? std::string() : work_ + "/ip.log";
  pid_t pid = start(argv, log, false);
  if (pid < 0) return false;
  int status = 0;
  // Blocks with no time limit.
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool NetnsPair::ip_in_device(const std::vector<std::string>& args) {
  std::vector<std::string> a{"-n", device_ns_};
  a.insert(a.end(), args.begin(), args.end());
  return ip(a);
}

bool NetnsPair::ip_in_isp(const std::vector<std::string>& args) {
  std::vector<std::string> a{"-n", isp_ns_};
  a.insert(a.end(), args.begin(), args.end());
  return ip(a);
}

bool NetnsPair::add_isp_address(std::string_view cidr) {
  return ip_in_isp({"addr", "add", std::string(cidr), "dev", std::string(kIspInterface)});
}

PeerProcess NetnsPair::start_peer(const std::string& name, const std::vector<std::string>& argv) {
  std::vector<std::string> full{"ip", "netns", "exec", isp_ns_};
  full.insert(full.end(), argv.begin(), argv.end());
  std::string log = work_ + "/" + name + ".log";
  pid_t pid = start(full, log, true);
  // A failed fork yields a default PeerProcess, whose started() is false.
  if (pid < 0) return PeerProcess();
  return PeerProcess(pid, log);
}

DeviceRun NetnsPair::start_in_device(const std::function<int()>& fn) {
  // Flushed before the fork so buffered output is not written twice, once by each process.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid != 0) return DeviceRun(pid > 0 ? pid : -1);
  const std::string path = "/run/netns/" + device_ns_;
  // `ip netns add` keeps each namespace at /run/netns/NAME; setns on that file moves this child's
  // network namespace only.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
    std::fprintf(stderr, "cannot enter %s: %s\n", path.c_str(), std::strerror(errno));
    _exit(kChildCannotEnter);
  }
  ::close(fd);
  ::setenv("ORVIK_ROOT", root_->root().c_str(), 1);
  int result = fn();
  std::fflush(nullptr);
  // _exit skips atexit handlers and stdio flushing, so the child's copy of the test framework
  // never tears down; hence the explicit flush first.
  _exit(result);
}

// ------------------------------------------------------------------ NetnsTest

void NetnsTest::SetUp() {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces: run tests/detect/run BUILD_DIR";
  net_ = std::make_unique<NetnsPair>();
  // An empty device namespace means the machine refused a namespace (or mkdtemp failed): skip; a
  // later failure, such as the veth, fails the test instead.
  if (net_->device_namespace().empty()) GTEST_SKIP() << net_->error();
  ASSERT_TRUE(net_->ok()) << net_->error();
}

std::string detect_test_file(std::string_view name) {
  return source_path("tests/detect/" + std::string(name));
}

}  // namespace orvik::test
