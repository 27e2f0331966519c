// The JSON interface's request reader on arbitrary bodies: the prepared
// text keeps every byte and only doubles backslashes, a parsed request is
// always one object, and the reader takes the body to its declared end,
// never beyond, refusing (without a request object) what it cannot parse.
//
// Input: the first byte says whether the declared length runs past the end
// of the stream; the rest is the body.
#include <stdio.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/request_context.h"
#include "rest/rest_request.h"

namespace {

using namespace orvik;

void require(bool ok) {
  if (!ok) std::abort();
}

constexpr long long kOverstated = 16;

// A device root for the console and the settings, removed at exit.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const long long stream_size = static_cast<long long>(body.size());
  const long long declared = (data[0] & 1) ? stream_size + kOverstated : stream_size;

  const std::string text = rest::prepare_body_text(body);
  require(text.size() >= body.size() && text.size() <= body.size() * 2);
  std::string without_backslashes;
  for (char c : text)
    if (c != '\\') without_backslashes += c;
  std::string body_without;
  for (char c : body)
    if (c != '\\') body_without += c;
  require(without_backslashes == body_without);

  rest::JsonPtr parsed = rest::parse_request_object(text);
  if (parsed) {
    require(json_object_is_type(parsed.get(), json_type_object));
    require(json_object_to_json_string(parsed.get()) != nullptr);
  }

  std::FILE* in = ::fmemopen(const_cast<char*>(body.data()), body.size(), "r");
  if (!in) return 0;
  core::RequestContext& ctx = core::request();
  ctx.request_rejected = false;
  ctx.body_length = declared;
  rest::read_json_request("/www/restapi/mgmt/userName", in, declared);
  rest::RestState& state = rest::rest_state();
  if (declared > 0) require(ctx.request_rejected == !state.request);
  if (declared > 0 && declared <= rest::kBodyMax && declared == stream_size)
    require((state.request != nullptr) == (parsed != nullptr));
  if (declared > rest::kBodyMax) require(ctx.request_rejected);
  require(std::ftell(in) == stream_size);
  require(ctx.body_length == declared - stream_size);
  state.request.reset();
  std::fclose(in);
  return 0;
}
