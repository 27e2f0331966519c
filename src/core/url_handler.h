// One row of the routing table: what a request path is served with. The
// table itself is the composition root's; subsystems that judge a row (the
// login gate) see only this type.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::core {

// Reads the request body; may set the request-rejected flag.
using InputHandler = void (*)(std::string_view path, std::FILE* in, long long body_length);
// Writes the response body after the headers.
using OutputHandler = void (*)(std::string_view page, std::FILE* out);
// Tests the Authorization text; non-zero when the credentials are valid.
using AuthHandler = int (*)(std::string_view authorization);

struct UrlHandler {
  std::string_view pattern;
  const char* content_type;   // nullptr: no Content-Type line (headers carry it)
  const char* extra_headers;  // nullptr: none; CR LF between lines, none after the last
  InputHandler input;
  OutputHandler output;
  AuthHandler auth;           // non-null: protected by the login gate
};

}  // namespace orvik::core
