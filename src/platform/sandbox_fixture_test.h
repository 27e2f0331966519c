// A throw-away sandbox root for the platform's unit tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvik::platform::testing {

class TempRoot {
 public:
  // Makes a fresh unique directory with sim, tmp, www and dev under it, and points ORVIK_ROOT at
  // it, so every host_path in the process maps there until destruction.
  TempRoot() {
    char dir[] = "/tmp/orvik-unit-XXXXXX";
    root_ = mkdtemp(dir);
    std::filesystem::create_directories(root_ + "/sim");
    std::filesystem::create_directories(root_ + "/tmp");
    std::filesystem::create_directories(root_ + "/www");
    std::filesystem::create_directories(root_ + "/dev");
    setenv("ORVIK_ROOT", root_.c_str(), 1);
  }
  // Clears ORVIK_ROOT first; the error_code keeps remove_all from throwing out of the destructor.
  ~TempRoot() {
    unsetenv("ORVIK_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Copies would each unset the root and remove the same directory.
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::string& path() const { return root_; }

  // rel is appended to the root as it is, so it starts with '/', as in "/sim/interfaces";
  // executable adds owner read, write and execute.
  void write(const std::string& rel, const std::string& text, bool executable = false) const {
    std::filesystem::path p = root_ + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    if (executable)
      std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add);
  }
  std::string read(const std::string& rel) const {
    std::ifstream f(root_ + rel, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

 private:
  std::string root_;
};

}  // namespace orvik::platform::testing
