// Test fixture of the store: a fresh sandbox root per test and helpers to
// seed, read and compare the store's files.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "configstore.h"

namespace orvik::configstore::testing {

using Settings = std::map<std::string, std::string>;

inline Settings current_settings() {
  Settings out;
  for_each([&](std::string_view k, std::string_view v) { out.emplace(k, v); });
  return out;
}

// Forks a child that starts as the product's children do and exits with
// what fn returns.
inline pid_t spawn(const std::function<int()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    init_libconfig(0);
    ::_exit(fn());
  }
  return pid;
}

// The child's exit status, or -1 when it did not exit normally.
inline int wait_exit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("ORVIK_ROOT")) saved_root_ = old;
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvik-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    ::setenv("ORVIK_ROOT", root_.c_str(), 1);
    init_libconfig(0);
  }

  void TearDown() override {
    init_libconfig(0);
    if (saved_root_) {
      ::setenv("ORVIK_ROOT", saved_root_->c_str(), 1);
    } else {
      ::unsetenv("ORVIK_ROOT");
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path host(std::string_view device_path) const {
    return root_ + std::string(device_path);
  }

  void write(std::string_view device_path, std::string_view text) const {
    std::filesystem::path p = host(device_path);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }

  // nullopt when the file does not exist.
  std::optional<std::string> read(std::string_view device_path) const {
    std::ifstream in(host(device_path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The file's lines without their line feeds; none when it does not exist.
  std::vector<std::string> lines_of(std::string_view device_path) const {
    std::vector<std::string> out;
    std::string text = read(device_path).value_or("");
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }

  std::string root_;

 private:
  std::optional<std::string> saved_root_;
};

}  // namespace orvik::configstore::testing
