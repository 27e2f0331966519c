// Handlers of routing rows whose subsystems are not built yet. Each one is
// named in the table so that the row, its order and its login rule are in
// place; the dispatcher answers "501 Not Implemented" for them instead of
// pretending to serve. Every use carries a TODO naming the work that
// replaces it.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::core {

void pending_input(std::string_view path, std::FILE* in, long long body_length);
void pending_output(std::string_view page, std::FILE* out);

}  // namespace orvik::core
