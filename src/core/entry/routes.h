// The routing table: the first row whose pattern occurs in the page name of
// the (canonical) script path serves the request; folder rows ("restapi/")
// are looked for in the whole path.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "core/url_handler.h"

namespace orvik::core {

std::span<const UrlHandler> routing_table();

// The first row whose pattern occurs in the page name (for a folder row, in
// the path), or nullptr.
const UrlHandler* find_route(std::string_view path);

// Position of a row in the table, from 1 (0 for a row not in it).
std::size_t route_number(const UrlHandler* row);

// The raw file copier: the file, byte for byte.
void do_file(std::string_view page, std::FILE* out);

}  // namespace orvik::core
