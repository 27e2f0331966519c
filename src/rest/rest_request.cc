/*
 * Reads the body of a JSON call, prepares its backslashes and parses it into one JSON object held
 * in the process-wide RestState that rest_state returns. read_json_request must run before that
 * object is used. It drops the previous object, and a body that is too long or not a single object
 * leaves it null and marks the request rejected in the request context. prepare_body_text and
 * parse_request_object are pure steps that can also be used on their own.
 */
#include "rest/rest_request.h"

#include "core/body.h"
#include "core/request_context.h"
#include "platform/console.h"
#include "rest/rest_debug.h"

namespace orvik::rest {
namespace {

// Site of the reader in slow-input reports.
constexpr int kReadSite = 1;

// The four blanks JSON allows between tokens; only these may follow the object.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string prepare_body_text(std::string_view body) {
  std::string text;
  // One eighth of extra room for doubled backslashes; the string still grows if the body holds
  // more.
  text.reserve(body.size() + body.size() / 8);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash at the very end has no next character and is doubled: "end\" becomes "end\\".
    const bool kept = i + 1 < body.size() && (body[i + 1] == '"' || body[i + 1] == '\\');
    if (kept) {
      text += c;
      text += body[++i];
    } else {
      // For example, \n becomes \\n, which the parser reads back as a backslash followed by n.
      text += "\\\\";
    }
  }
  return text;
}

JsonPtr parse_request_object(std::string_view text) {
  // Preparation at most doubles the text (every backslash becomes two), so anything longer than
  // twice kBodyMax cannot come from an accepted body.
  if (text.size() > static_cast<std::size_t>(kBodyMax) * 2) return nullptr;
  // The unique_ptr deleter frees the tokener on every return path.
  std::unique_ptr<json_tokener, void (*)(json_tokener*)> tok(json_tokener_new(), json_tokener_free);
  if (!tok) return nullptr;
  // Invalid UTF-8 in strings makes the parse fail instead of passing the bytes through.
  json_tokener_set_flags(tok.get(), JSON_TOKENER_VALIDATE_UTF8);
  JsonPtr value(json_tokener_parse_ex(tok.get(), text.data(), static_cast<int>(text.size())));
  // A partial document leaves a null value or an error other than success; both are refused, as is
  // any top-level value other than an object.
  if (!value || json_tokener_get_error(tok.get()) != json_tokener_success) return nullptr;
  if (!json_object_is_type(value.get(), json_type_object)) return nullptr;
  // Only blanks may follow the object.
  for (std::size_t i = json_tokener_get_parse_end(tok.get()); i < text.size(); ++i)
    if (!is_blank(text[i])) return nullptr;
  return value;
}

RestState& rest_state() {
  static RestState state;
  return state;
}

void read_json_request(std::string_view, std::FILE* in, long long body_length) {
  core::RequestContext& ctx = core::request();
  debug_log(kDebugKey, "Restful-cgi---------- %s %d\n", "read_json_request", __LINE__);
  RestState& state = rest_state();
  // Cleared first so the object of an earlier request in this process never stands in for this
  // one; a length of 0 or less then leaves it null without rejecting.
  state.request.reset();
  if (body_length <= 0) return;

  core::BodyInput body(in, body_length, "read_json_request", kReadSite);
  std::string text;
  // An over-long body is never appended. It is still drained below and is refused because the
  // request object stays null.
  const bool fits = body_length <= kBodyMax;
  while (fits && body.remaining() > 0) {
    std::string_view chunk = body.peek();
    // An empty peek before the length is reached ends collection, and the shorter text is parsed
    // as it is.
    if (chunk.empty()) break;
    text.append(chunk);
    body.consume(chunk.size());
  }
  body.drain();
  ctx.body_length = body.unread();

  if (fits) state.request = parse_request_object(prepare_body_text(text));
  if (!state.request) {
    platform::console("Error: Failed to parse post_buf.\n");
    ctx.request_rejected = true;
    return;
  }
  debug_log(kDebugKey, "Restful-cgi request: %s\n", json_object_to_json_string(state.request.get()));
}

}  // namespace orvik::rest
