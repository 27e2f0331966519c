// A throw-away device root for the state reader tests: ORVIK_ROOT points at a
// fresh directory for the life of the object, and the test writes the files,
// settings, interfaces and simulator answers it needs. Made from the device
// image (TestRoot(kDeviceImage)) it is a root as device/make-root makes it,
// with the device simulator and its fixture files in sim/.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"

namespace orvik::template_::testing {

// One canned answer of the device simulator: when the command line is
// `command`, write `file_text` into the device file `file` (if any), print
// `output` and exit with `status` (127: the command cannot be started).
struct SimAnswer {
  std::string_view command;
  std::string_view file;
  std::string_view file_text;
  std::string_view output;
  int status = 0;
};

struct DeviceImage {};
inline constexpr DeviceImage kDeviceImage{};

class TestRoot {
 public:
  TestRoot() : TestRoot(false) {}
  explicit TestRoot(DeviceImage) : TestRoot(true) {}
  ~TestRoot() {
    if (old_root_) {
      ::setenv("ORVIK_ROOT", old_root_->c_str(), 1);
    } else {
      ::unsetenv("ORVIK_ROOT");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TestRoot(const TestRoot&) = delete;
  TestRoot& operator=(const TestRoot&) = delete;

  std::filesystem::path host(std::string_view device_path) const {
    return dir_ / std::filesystem::path(device_path).relative_path();
  }

  void write(std::string_view device_path, std::string_view text) const {
    auto path = host(device_path);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  void remove(std::string_view device_path) const {
    std::error_code ec;
    std::filesystem::remove(host(device_path), ec);
  }

  std::string read(std::string_view device_path) const {
    std::ifstream in(host(device_path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void set(std::string_view key, std::string_view value) const {
    ASSERT_EQ(core::config_set(key, value), 0) << key;
  }

  // sim/interfaces: "NAME key=value ..." lines.
  void interfaces(std::string_view lines) const { write("/sim/interfaces", lines); }

  // An executable sim/device that knows only these answers.
  void simulate(const std::vector<SimAnswer>& answers) const {
    std::string script = "#!/bin/sh\ncase \"$2\" in\n";
    for (const auto& a : answers) {
      script += quote(a.command) + ")\n";
      if (!a.file.empty()) {
        script +=
            "  printf '%s' " + quote(a.file_text) + " > \"$ORVIK_ROOT\"" + quote(a.file) + "\n";
      }
      if (!a.output.empty()) script += "  printf '%s' " + quote(a.output) + "\n";
      script += "  exit " + std::to_string(a.status) + " ;;\n";
    }
    script += "esac\nexit 0\n";
    write("/sim/device", script);
    std::filesystem::permissions(host("/sim/device"), std::filesystem::perms::owner_all);
  }

  std::string journal() const { return read("/sim/commands.log"); }
  void clear_journal() const { write("/sim/commands.log", ""); }
  std::string console() const { return read("/dev/console"); }

 private:
  explicit TestRoot(bool from_image) {
    if (const char* old = std::getenv("ORVIK_ROOT")) old_root_ = old;
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvik-state-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    if (from_image) {
      std::string make_root = quote(std::string(ORVIK_SOURCE_DIR) + "/device/make-root") + " " +
                              quote(dir_.string()) + " > /dev/null";
      if (std::system(make_root.c_str()) != 0) ADD_FAILURE() << "make-root failed: " << make_root;
    } else {
      for (auto sub : {"tmp/config", "etc/config", "etc/ppp", "proc/net", "sim", "dev", "flash"}) {
        std::filesystem::create_directories(dir_ / sub);
      }
      write("/etc/config/defaults", "");
    }
    ::setenv("ORVIK_ROOT", dir_.c_str(), 1);
  }

  static std::string quote(std::string_view text) {
    std::string q = "'";
    for (char c : text) {
      if (c == '\'') {
        q += "'\\''";
      } else {
        q += c;
      }
    }
    return q + "'";
  }

  std::optional<std::string> old_root_;
  std::filesystem::path dir_;
};

}  // namespace orvik::template_::testing
