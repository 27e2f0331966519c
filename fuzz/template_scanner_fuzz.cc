// The template scanner on arbitrary page text: never crashes, gives the same
// output however the text is split into reads, and in script mode every
// character that is not part of a `$name` comes out unchanged.
//
// Input: the first byte chooses the mode and the read size, the rest is the
// page. Tags run the real template functions against an empty sandbox root,
// except those that write settings or files: a page naming one is skipped,
// so runs leave nothing behind and renderings stay repeatable.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "template/template_processor.h"

namespace {

using namespace orvik::template_;

void require(bool ok) {
  if (!ok) std::abort();
}

// An empty device root for the lifetime of the fuzzing process, so nothing
// the scanner or a template function does reaches the host; removed at exit.
class FuzzRoot {
 public:
  FuzzRoot() {
    char dir[] = "/tmp/orvik-fuzz-XXXXXX";
    if (::mkdtemp(dir) == nullptr) std::abort();
    path_ = dir;
    ::setenv("ORVIK_ROOT", dir, 1);
  }
  ~FuzzRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzRoot(const FuzzRoot&) = delete;
  FuzzRoot& operator=(const FuzzRoot&) = delete;

 private:
  std::string path_;
};

std::string scan(ScanMode mode, std::string_view text, std::size_t piece) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&data, &size);
  {
    TemplateScanner scanner(mode, out);
    for (std::size_t at = 0; at < text.size(); at += piece) scanner.feed(text.substr(at, piece));
    scanner.finish();
  }
  std::fclose(out);
  std::string result(data, size);
  std::free(data);
  return result;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Functions that store settings or files, and the form headers and token
// tags, which issue a new random form token on every rendering.
bool changes_state(std::string_view text) {
  for (std::string_view name : {"cfg_set", "cfg_master_set", "commit", "echo_set", "cat_rm_file",
                                "is_finish", "lang_change_status", "top_default_select_language",
                                "region_name", "body_header", "noload", "nohelp_header", "func_header",
                                "funcLod_header", "timestamp", "form_submit"})
    if (text.find(name) != std::string_view::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzRoot root;
  if (size == 0) return 0;
  ScanMode mode = (data[0] & 1) != 0 ? ScanMode::script : ScanMode::page;
  std::size_t piece = 1 + (data[0] >> 1);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  if (mode == ScanMode::page && changes_state(text)) return 0;
  std::string whole = scan(mode, text, text.size() + 1);
  require(scan(mode, text, piece) == whole);

  if (mode == ScanMode::script) {
    // No strings are loaded: names vanish, everything else but the '$' stays.
    std::string expected;
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] != '$') {
        expected += text[i++];
        continue;
      }
      std::size_t end = i + 1;
      while (end < text.size() && is_name_char(text[end]))
        ++end;
      std::size_t length = end - i - 1;
      if (length > kScriptNameMax) {
        expected.append(text.substr(i + 1, kScriptNameMax + 1));
        i += kScriptNameMax + 2;
      } else if (end < text.size()) {
        expected += text[end];
        i = end + 1;
      } else {
        break;  // unfinished name at the end
      }
    }
    require(whole == expected);
  }
  return 0;
}
