// The upload reader on arbitrary bodies, checked against a plain model of the
// same rules that holds the whole body in memory and searches it for the
// delimiter: same result, same saved file, and the body is always read to
// its end.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/request_context.h"
#include "core/upload.h"

namespace {

using namespace orvik::core;

void require(bool ok) {
  if (!ok) std::abort();
}

// A device root for the saved file, the settings and the console, removed at exit.
struct FuzzRoot {
  FuzzRoot() {
    char dir[] = "/tmp/orvik-fuzz-XXXXXX";
    if (::mkdtemp(dir) == nullptr) std::abort();
    path = dir;
    for (const char* sub : {"/dev", "/tmp/config", "/etc/config"})
      std::filesystem::create_directories(path + sub);
    ::setenv("ORVIK_ROOT", path.c_str(), 1);
  }
  ~FuzzRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};
const FuzzRoot kRoot;

constexpr std::string_view kSaved = "/tmp/upload.bin";

struct Outcome {
  int result = -1;
  std::optional<std::string> file;
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The rules, read off the whole body at once.
Outcome model(std::string_view body) {
  std::size_t pos = 0;
  auto next_line = [&] {
    std::string_view rest = body.substr(pos, kUploadLineBuffer - 1);
    if (auto lf = rest.find('\n'); lf != std::string_view::npos) rest = rest.substr(0, lf + 1);
    pos += rest.size();
    return rest;
  };
  std::string_view line;
  do {
    line = next_line();
    if (line.empty()) return {};
  } while (line == "\r\n");
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::string delimiter = "\r\n" + std::string(line);

  while (pos < body.size()) {
    std::size_t line_start = pos;
    line = next_line();
    if (contains(line, "filename=") || contains(line, ".torrent") || contains(line, ".squashfs"))
      continue;
    bool firmware = contains(line, "device:ZT640");
    if (!firmware && line != "\r\n" && line != "\n") continue;
    if (pos == body.size()) return {};
    std::size_t start = firmware ? line_start : pos;
    std::size_t end = body.find(delimiter, start);
    if (end == std::string_view::npos) return {-1, std::string(body.substr(start))};
    return {0, std::string(body.substr(start, end - start))};
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string saved = kRoot.path + std::string(kSaved);
  std::filesystem::remove(saved);
  // Language names without a version are reported on every run.
  std::ofstream(kRoot.path + "/dev/console", std::ios::trunc).flush();

  std::FILE* in = ::fmemopen(const_cast<char*>(body.data()), body.size(), "r");
  if (!in) return 0;
  request().body_length = static_cast<long long>(size);
  Outcome got;
  got.result = get_postfile(kSaved, in, static_cast<long long>(size));
  require(std::ftell(in) == static_cast<long>(size));
  require(request().body_length == 0);
  std::fclose(in);
  if (std::ifstream f{saved, std::ios::binary})
    got.file = std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());

  Outcome want = model(body);
  require(got.result == want.result);
  require(got.file == want.file);
  return 0;
}
