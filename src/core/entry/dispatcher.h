// The request dispatcher: one call per process serves one request.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/entry/routes.h"

namespace orvik::core {

void handle_http_request(std::string script_path, std::optional<std::string> query,
                         std::string method, std::FILE* out, std::FILE* in);

// True when the login gate must run for this path and row (the row has a
// credential test and the path is not one of the pages a browser must reach
// without a login). Setup and DNS-interception conditions are the caller's.
bool login_gate_applies(std::string_view path, const UrlHandler& row);

// The file a page text names, checked: its device path when it exists and
// resolves inside the web root, nullopt otherwise (the dispatcher then
// answers 404).
std::optional<std::string> checked_page_file(std::string_view page);

// Builds "<MAC or nomac_><User-Agent>", cut to 255, with every byte outside
// [A-Za-z0-9_] replaced by '_'.
std::string make_device_id(std::string_view mac, std::string_view user_agent);

}  // namespace orvik::core
