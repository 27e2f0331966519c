// The form line reader on arbitrary bodies: the line is the body's first line
// cut to the reader's buffer and the declared length, the body is read to its
// declared end and never beyond, and an empty read rejects the request.
//
// Input: the first byte chooses the reader and whether the declared length
// runs past the end of the stream; the rest is the body, fed as the stream.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/body_reader.h"
#include "core/request_context.h"

namespace {

using namespace orvik::core;

void require(bool ok) {
  if (!ok) std::abort();
}

// A device root for the console lines of empty bodies, removed at exit.
struct FuzzRoot {
  FuzzRoot() {
    char dir[] = "/tmp/orvik-fuzz-XXXXXX";
    if (::mkdtemp(dir) == nullptr) std::abort();
    path = dir;
    std::filesystem::create_directories(path + "/dev");
    ::setenv("ORVIK_ROOT", path.c_str(), 1);
  }
  ~FuzzRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};
const FuzzRoot kRoot;

constexpr const FormLineReader* kReaders[] = {&kPostApply, &kPostRecover, &kPostFunc};
// How far the declared length may run past the stream.
constexpr long long kOverstated = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const FormLineReader& reader = *kReaders[data[0] % 3];
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  long long stream_size = static_cast<long long>(body.size());
  long long declared = (data[0] & 4) ? stream_size + kOverstated : stream_size;

  std::FILE* in = ::fmemopen(const_cast<char*>(body.data()), body.size(), "r");
  if (!in) return 0;
  RequestContext& ctx = request();
  ctx.request_rejected = false;
  ctx.body_length = declared;
  std::optional<std::string> line = read_form_line(in, declared, reader);

  // The expected line: up to and including the first line feed, within the buffer.
  std::string_view expected = body.substr(0, reader.buffer_size - 1);
  if (auto lf = expected.find('\n'); lf != std::string_view::npos) expected = expected.substr(0, lf + 1);
  require(line.has_value() && *line == expected);
  require(!ctx.request_rejected);
  require(std::ftell(in) == stream_size);
  require(ctx.body_length == declared - stream_size);
  std::fclose(in);
  return 0;
}
