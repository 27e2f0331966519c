// The JSON interface's request reader: the body is read (capped), its
// escapes prepared and parsed into the request object of this request.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "rest/json_value.h"

namespace orvik::rest {

// Longest body the reader takes. A longer one is refused unread: a cut
// document could parse as a different one.
inline constexpr long long kBodyMax = 32767;

// The body as the parser gets it: a backslash before a double quote or a
// backslash is kept, any other backslash is doubled, so that every other
// escape reaches the operations as literal text (backslash and letter).
std::string prepare_body_text(std::string_view body);

// The request object of `body` (already prepared); null when the text is not
// one complete JSON object (also for invalid UTF-8 and text after the object).
JsonPtr parse_request_object(std::string_view text);

// The request of this process, filled by read_json_request.
struct RestState {
  JsonPtr request;  // null: no request object
};
RestState& rest_state();

// Input handler of the "restapi/" row: reads the body and parses it; a body
// that is too long or not a JSON object sets the request-rejected flag.
void read_json_request(std::string_view path, std::FILE* in, long long body_length);

}  // namespace orvik::rest
