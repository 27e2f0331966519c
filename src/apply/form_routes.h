// The routing-table handlers of the three form entries: apply.cgi,
// recover.cgi and func.cgi.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::apply {

// Input handlers: read the body line, check the request, dispatch.
void post_apply(std::string_view path, std::FILE* in, long long body_length);
void post_recover(std::string_view path, std::FILE* in, long long body_length);
void post_func(std::string_view path, std::FILE* in, long long body_length);

// Output handlers: the answer page, then the forked action runner (apply.cgi,
// recover.cgi) or the selected operation (func.cgi).
void finish_apply_form(std::string_view page, std::FILE* out);
void finish_func_form(std::string_view page, std::FILE* out);

}  // namespace orvik::apply
