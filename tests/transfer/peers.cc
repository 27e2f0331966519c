#include "transfer/peers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvik::test {
namespace {

constexpr const char* kLogs[] = {"ftp", "https", "forger"};

std::size_t file_size(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::size_t>(size);
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void PeerTest::SetUp() {
  const char* state = std::getenv("ORVIK_PEERS_STATE");
  const char* files = std::getenv("ORVIK_PEERS_FILES");
  if (!state || !files) GTEST_SKIP() << "needs the peers: run tests/transfer/run BUILD_DIR";
  state_ = state;
  files_ = files;
  sandbox_ = std::make_unique<Sandbox>();
  name_servers("nameserver 127.0.0.1\n");
  sandbox_->write("/etc/ssl/certs/ca-certificates.crt", read_file(state_ + "/ca.pem"));
  for (int i = 0; i < 3; ++i) log_start_[i] = file_size(state_ + "/" + kLogs[i] + ".log");
}

void PeerTest::serve(const std::string& path, const std::string& content) {
  std::filesystem::path p = files_ + "/" + path;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

std::string PeerTest::peer_log(const std::string& name) const {
  for (int i = 0; i < 3; ++i)
    if (name == kLogs[i]) return read_file(state_ + "/" + name + ".log").substr(log_start_[i]);
  return {};
}

void PeerTest::name_servers(const std::string& text) { sandbox_->write("/tmp/resolv.conf", text); }

Captured capture_stderr(const std::function<bool()>& call) {
  std::fflush(stderr);
  std::FILE* sink = std::tmpfile();
  int saved = ::dup(STDERR_FILENO);
  ::dup2(::fileno(sink), STDERR_FILENO);
  Captured c{call(), {}};
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::rewind(sink);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, sink)) > 0;) c.err.append(buf, n);
  std::fclose(sink);
  return c;
}

}  // namespace orvik::test
