// A throw-away device root for the text helper tests: ORVIK_ROOT points at a
// fresh directory with /dev/console, /tmp, /tmp/config and /sim.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvik::core::testing {

class TextSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "orvik-text-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    for (const char* dir : {"dev", "tmp/config", "sim", "etc/config"})
      std::filesystem::create_directories(root_ / dir);
    std::ofstream(root_ / "dev/console").flush();
    ::setenv("ORVIK_ROOT", root_.c_str(), 1);
  }

  void TearDown() override {
    ::unsetenv("ORVIK_ROOT");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Host path of a device path inside the root.
  std::filesystem::path host(const std::string& device_path) const {
    return root_ / device_path.substr(1);
  }

  std::string read_host_file(const std::string& device_path) const {
    std::ifstream in(host(device_path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  void write_host_file(const std::string& device_path, const std::string& bytes) const {
    std::ofstream(host(device_path), std::ios::binary | std::ios::trunc) << bytes;
  }

  // The console lines written so far; the console is emptied.
  std::vector<std::string> take_console() {
    std::vector<std::string> lines;
    std::ifstream in(host("/dev/console"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::ofstream(host("/dev/console"), std::ios::trunc).flush();
    return lines;
  }

  std::filesystem::path root_;
};

}  // namespace orvik::core::testing
