// What the transfer tests share: the peers started by tests/transfer/run
// (tests/peers/start-peers), a device root per test pointed at them, and a
// way to see what a client printed on standard error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "harness/sandbox.h"

namespace orvik::test {

// The host name the peers' DNS answers and their certificate names.
inline constexpr std::string_view kPeerHost = "updates.orvik.test";

std::string read_file(const std::string& path);

class PeerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A file the FTP and HTTPS peers serve (path relative to their folder).
  void serve(const std::string& path, const std::string& content);
  // What a peer logged since this test began ("ftp", "https", "forger").
  std::string peer_log(const std::string& name) const;
  // Replaces the root's /tmp/resolv.conf.
  void name_servers(const std::string& text);

  Sandbox& root() { return *sandbox_; }
  std::string console() const { return sandbox_->console(); }

  std::string state_;
  std::string files_;

 private:
  std::unique_ptr<Sandbox> sandbox_;
  std::size_t log_start_[3] = {};
};

struct Captured {
  bool ok;
  std::string err;  // standard error while the call ran
};
Captured capture_stderr(const std::function<bool()>& call);

}  // namespace orvik::test
