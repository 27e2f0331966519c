#include "core/body.h"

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
  if (t - last_ > kReportSeconds) {
    platform::console_printf("getc time> 5 seconds in %s %d\n", name_, site_);
    last_ = t;
  }
}

void drain_body(std::FILE* in) {
  RequestContext& ctx = request();
  SlowReadReporter report("handle_http_request", kDrainSite);
  char buf[4096];
  while (ctx.body_length > 0) {
    std::size_t want = ctx.body_length < static_cast<long long>(sizeof buf)
                           ? static_cast<std::size_t>(ctx.body_length)
                           : sizeof buf;
    std::size_t got = std::fread(buf, 1, want, in);
    if (got == 0) break;
    ctx.body_length -= static_cast<long long>(got);
    report.tick();
  }
}

long long parse_content_length(const char* text) {
  if (!text || !*text) return 0;
  long long value = 0;
  int digits = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9' || ++digits > kMaxLengthDigits) return 0;
    value = value * 10 + (*p - '0');
  }
  return value;
}

}  // namespace orvik::core
