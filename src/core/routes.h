// The routing table: the first row whose pattern occurs in the page name of
// the (canonical) script path serves the request; folder rows ("restapi/")
// are looked for in the whole path.
#pragma once

#include <cstdio>
#include <span>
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

std::span<const UrlHandler> routing_table();

// The first row whose pattern occurs in the page name (for a folder row, in
// the path), or nullptr.
const UrlHandler* find_route(std::string_view path);

// Position of a row in the table, from 1 (0 for a row not in it).
std::size_t route_number(const UrlHandler* row);

// The raw file copier: the file, byte for byte.
void do_file(std::string_view page, std::FILE* out);

}  // namespace orvik::core
