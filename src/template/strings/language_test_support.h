// Test fixture for the language code: a fresh sandbox root with the device
// directories, a clean request record, and readers of the console and the
// command journal.
#pragma once

#include <string>
#include <vector>

#include "core/config.h"
#include "core/request_context.h"
#include "template/strings/language_state.h"
#include "store_test_support.h"

namespace orvik::template_::testing {

class LanguageTest : public configstore::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const char* dir : {"/dev", "/tmp", "/www", "/sim", "/etc/config", "/flash"}) {
      std::filesystem::create_directories(host(dir));
    }
    reset_request();
  }

  void TearDown() override {
    reset_request();
    StoreTest::TearDown();
  }

  static void reset_request() {
    core::RequestContext& ctx = core::request();
    language_state() = {};
    ctx.accepted_language.clear();
    ctx.result_page.reset();
    ctx.result_wait.reset();
  }

  // Minimal string files: English and German with one shared key.
  void write_builtin_files() const {
    write("/www/languages-en.js", "// English\nhello=\"Hello\";\nonly_en=\"English only\";\n");
    write("/www/languages-gr.js", "hello=\"Hallo\";\n");
  }

  std::vector<std::string> console_lines() const { return lines_of("/dev/console"); }
  std::vector<std::string> commands() const { return lines_of("/sim/commands.log"); }

  std::string setting(std::string_view key) const { return std::string(core::config_get(key)); }
  void set(std::string_view key, std::string_view value) const { core::config_set(key, value); }
};

}  // namespace orvik::template_::testing
