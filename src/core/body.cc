/*
 * Implements bounded body reading. BodyInput refills a 4096-byte buffer with at most the declared
 * bytes still left, read_line and drain consume from that buffer, and each refill ticks a
 * SlowReadReporter. drain_body writes unread() back into the request's body length, so a stream
 * that ends early leaves the shortfall there.
 */
#include "core/body.h"

#include <algorithm>
#include <cstring>

#include "core/request_context.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace orvik::core {
namespace {
constexpr double kReportSeconds = 5;
constexpr int kDrainSite = 1;
constexpr int kMaxLengthDigits = 15;
}  // namespace

SlowReadReporter::SlowReadReporter(const char* name, int site)
    : name_(name), site_(site), last_(platform::monotonic_seconds()) {}

void SlowReadReporter::tick() {
  double t = platform::monotonic_seconds();
  // last_ moves only when a report is made, so a steadily slow stream reports about once per five
  // seconds.
  if (t - last_ > kReportSeconds) {
    platform::console_printf("getc time> 5 seconds in %s %d\n", name_, site_);
    last_ = t;
  }
}

// A negative declared length counts as an empty body.
BodyInput::BodyInput(std::FILE* in, long long length, const char* name, int site)
    : in_(in), unread_(std::max(length, 0LL)), report_(name, site) {}

bool BodyInput::refill() {
  pos_ = end_ = 0;
  if (unread_ <= 0) return false;
  std::size_t want = static_cast<std::size_t>(std::min<long long>(unread_, kChunk));
  std::size_t got = std::fread(buf_, 1, want, in_);
  report_.tick();
  // At the end of input or on a read error, unread_ keeps the missing count, e.g. 10 declared over
  // a 3-byte stream leaves 7.
  if (got == 0) return false;
  unread_ -= static_cast<long long>(got);
  end_ = got;
  return true;
}

std::string_view BodyInput::peek() {
  if (pos_ == end_ && !refill()) return {};
  return {buf_ + pos_, end_ - pos_};
}

std::size_t BodyInput::read_line(std::string& line, std::size_t max) {
  std::size_t taken = 0;
  while (taken < max) {
    std::string_view chunk = peek();
    if (chunk.empty()) break;
    // The chunk is cut to the remaining limit first, so a line feed beyond max is not taken.
    chunk = chunk.substr(0, max - taken);
    const void* lf = std::memchr(chunk.data(), '\n', chunk.size());
    std::size_t n = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - chunk.data()) + 1
                       : chunk.size();
    line.append(chunk.data(), n);
    consume(n);
    taken += n;
    if (lf) break;
  }
  return taken;
}

void BodyInput::drain() {
  // Buffered bytes are discarded without touching unread_, which already excludes them.
  pos_ = end_ = 0;
  while (refill()) {
  }
}

void drain_body(std::FILE* in) {
  RequestContext& ctx = request();
  BodyInput body(in, ctx.body_length, "handle_http_request", kDrainSite);
  body.drain();
  ctx.body_length = body.unread();
}

long long parse_content_length(const char* text) {
  if (!text || !*text) return 0;
  long long value = 0;
  int digits = 0;
  for (const char* p = text; *p; ++p) {
    // A sign, a space or any other non-digit, or a 16th digit, makes the whole text 0; 15 digits
    // keep the value below 10^15, far inside long long.
    if (*p < '0' || *p > '9' || ++digits > kMaxLengthDigits) return 0;
    value = value * 10 + (*p - '0');
  }
  return value;
}

}  // namespace orvik::core
