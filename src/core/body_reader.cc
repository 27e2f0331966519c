/*
 * Reads one form line that fits the reader's buffer less its NUL byte, then drains the rest of the
 * declared body, and rejects the request only when not a single byte arrived.
 */
#include "core/body_reader.h"

#include "core/body.h"
#include "core/request_context.h"
#include "platform/console.h"

namespace orvik::core {

std::optional<std::string> read_form_line(std::FILE* in, long long body_length,
                                          const FormLineReader& reader) {
  RequestContext& ctx = request();
  BodyInput body(in, body_length, reader.name, reader.site);
  std::string line;
  std::size_t taken = body.read_line(line, reader.buffer_size - 1);
  body.drain();
  ctx.body_length = body.unread();
  if (taken == 0) {
    platform::console_printf("%s", reader.empty_message);
    ctx.request_rejected = true;
    return std::nullopt;
  }
  return line;
}

}  // namespace orvik::core
