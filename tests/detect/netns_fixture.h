// The WAN probes against real peers: two network namespaces made for one
// test and joined by a veth pair. The device's namespace holds "brwan", the
// ISP's holds "isp0"; peers (pppoe-server, dnsmasq, crafted-frame scripts)
// run in the ISP's, the probe runs in a forked child that has entered the
// device's, with a sandbox root that allows real network (sim/real-network).
// Nothing is created in, or sent on, the machine's own namespace. Everything
// is undone when the fixture goes: peers stopped and reaped, namespaces
// deleted, the root removed.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/sandbox.h"

namespace orvik::test {

// Fixed hardware addresses of the two ends: each pair lives in namespaces of
// its own, so parallel tests never see each other's.
inline constexpr std::string_view kDeviceMac = "02:00:00:00:0a:01";
inline constexpr std::string_view kIspMac = "02:00:00:00:0b:01";
inline constexpr std::string_view kDeviceInterface = "brwan";
inline constexpr std::string_view kIspInterface = "isp0";

// A program started in the ISP namespace, in a process group of its own
// (its children go with it). Standard output and error go to a log file.
class PeerProcess {
 public:
  PeerProcess() = default;
  PeerProcess(pid_t pid, std::string log_path) : pid_(pid), log_path_(std::move(log_path)) {}
  PeerProcess(PeerProcess&& other) noexcept;
  PeerProcess& operator=(PeerProcess&& other) noexcept;
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;
  ~PeerProcess() { stop(); }

  bool started() const { return pid_ > 0; }
  // Still running (not yet exited or reaped).
  bool running();
  // Waits up to `seconds` for the process to exit by itself; its exit
  // status (128 + signal when killed), or -1 when it is still running.
  int wait_exit(int seconds);
  // SIGTERM to the group, SIGKILL after a second; the exit status as above.
  int stop();
  // What it wrote so far.
  std::string log() const;
  // Waits up to `seconds` until the peer's namespace has a packet socket
  // for `ethertype` (the peer is listening), false when none came.
  bool wait_packet_socket(unsigned ethertype, int seconds) const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string log_path_;
};

// A function running in a forked child inside the device namespace.
class DeviceRun {
 public:
  DeviceRun() = default;
  explicit DeviceRun(pid_t pid) : pid_(pid) {}
  DeviceRun(DeviceRun&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  DeviceRun(const DeviceRun&) = delete;
  DeviceRun& operator=(const DeviceRun&) = delete;
  DeviceRun& operator=(DeviceRun&&) = delete;
  ~DeviceRun();

  // The function's result (its exit status); 127 when the child could not
  // enter the namespace; -1 when it died of a signal or had not ended after
  // `limit_seconds` (it is then killed, so a stuck probe fails the test
  // instead of hanging the suite).
  int wait(int limit_seconds = 120);

 private:
  pid_t pid_ = -1;
};

class NetnsPair {
 public:
  NetnsPair();
  ~NetnsPair();
  NetnsPair(const NetnsPair&) = delete;
  NetnsPair& operator=(const NetnsPair&) = delete;

  // Empty when both namespaces, the veth pair and the root are ready;
  // otherwise what failed.
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

  const std::string& device_namespace() const { return device_ns_; }
  const std::string& isp_namespace() const { return isp_ns_; }
  Sandbox& root() { return *root_; }
  // A scratch directory for peer scripts' files and logs, removed with the pair.
  const std::string& work_dir() const { return work_; }

  // An address with prefix ("10.0.0.138/24") on the ISP side.
  bool add_isp_address(std::string_view cidr);
  // `ip ...` run in one of the namespaces ("ip -n NAME args..."); true on status 0.
  bool ip_in_device(const std::vector<std::string>& args);
  bool ip_in_isp(const std::vector<std::string>& args);

  // Starts argv (argv[0] looked up in PATH) in the ISP namespace through
  // `ip netns exec`; `name` names its log file in work_dir().
  PeerProcess start_peer(const std::string& name, const std::vector<std::string>& argv);

  // Forks a child that enters the device namespace, sets ORVIK_ROOT to this
  // root and ends with `fn`'s result as its exit status.
  DeviceRun start_in_device(const std::function<int()>& fn);
  int run_in_device(const std::function<int()>& fn, int limit_seconds = 120) {
    return start_in_device(fn).wait(limit_seconds);
  }

 private:
  bool ip(const std::vector<std::string>& args);

  std::string device_ns_;
  std::string isp_ns_;
  std::string work_;
  std::unique_ptr<Sandbox> root_;
  std::string error_;
};

// Base of the namespace tests: a ready pair per test, skipped (not failed)
// without root or when the machine refuses a new namespace. Run through
// tests/detect/run BUILD_DIR.
class NetnsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  NetnsPair& net() { return *net_; }

 private:
  std::unique_ptr<NetnsPair> net_;
};

// The path of a file in the source tree's tests/detect.
std::string detect_test_file(std::string_view name);

}  // namespace orvik::test
