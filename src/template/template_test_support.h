// Test fixture for the template processor and template functions: a fresh
// sandbox root and store (from the language fixture), a string table the
// test fills, and capture of what a handler writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "core/request_context.h"
#include "template/strings/language_test_support.h"
#include "template/template_table.h"

namespace orvik::template_::testing {

// What `write` puts on an output stream.
inline std::string capture(const std::function<void(std::FILE*)>& write) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&data, &size);
  write(out);
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

class TemplateTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    core::request().progress_mark.clear();
  }
  void TearDown() override {
    core::request().progress_mark.clear();
    LanguageTest::TearDown();
  }

  // Language strings of this test, in the language file format.
  static void use_strings(std::string_view file_text) {
    language_state().strings.clear();
    language_state().strings.add_text(file_text);
  }

  // What the template function writes for these arguments.
  static std::string call(TemplateHandler fn, std::initializer_list<std::string_view> args = {}) {
    return capture([&](std::FILE* out) { fn(out, TemplateArgs(args.begin(), args.size())); });
  }
};

}  // namespace orvik::template_::testing
