#include "maint/transfer_progress.h"

#include <algorithm>
#include <cstdio>

namespace orvik::maint {
namespace {

constexpr std::string_view kSpinner = "-\\|/";
constexpr double kKiB = 1024.0;

std::string format(const char* fmt, auto... args) {
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, fmt, args...);
  if (n < 0) return {};
  return std::string(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
}

std::string label_cell(const TransferProgress& p) { return format("%-25s[", p.label.c_str()); }

}  // namespace

TransferProgress progress_start(std::string_view file, std::uint64_t total, double now) {
  TransferProgress p;
  p.total = total;
  p.start_time = now;
  p.label = std::string(file.substr(0, kProgressLabelMax));
  return p;
}

std::string progress_header(TransferProgress& p, std::string_view shown_url, TransferCallback callback,
                            double now) {
  std::string out(shown_url);
  out += " (";
  if (p.total > 0) {
    out += format("%lluK", static_cast<unsigned long long>(p.total / 1024));
    if (callback) callback(0);
  } else {
    out += "unknown size";
  }
  out += ")\n";
  out += label_cell(p);
  out += p.total > 0 ? std::string(static_cast<std::size_t>(p.bar_width), ' ') : std::string("+");
  out += format("] %7lluK", 0ULL);
  out += progress_line(p, callback, now);
  return out;
}

std::string progress_line(TransferProgress& p, TransferCallback callback, double now) {
  std::string out = "\r" + label_cell(p);
  unsigned long long kib = p.done / 1024;
  if (p.total == 0) {
    out += format("%c]", kSpinner[p.spinner++ % kSpinner.size()]);
    out += format(" %7lluK", kib);
    return out;
  }
  std::uint64_t shown = std::min(p.done, p.total);
  int percent = static_cast<int>(shown * 100 / p.total);
  if (callback && percent > p.last_percent + kProgressCallbackStep) {
    callback(percent);
    p.last_percent = percent;
  }
  auto cells = static_cast<std::size_t>(shown * static_cast<std::uint64_t>(p.bar_width) / p.total);
  out += std::string(cells, '#');
  out += std::string(static_cast<std::size_t>(p.bar_width) - cells, ' ');
  out += "] ";
  out += format("%7lluK", kib);
  double elapsed = now - p.start_time;
  double rate = elapsed > 0 ? static_cast<double>(p.done) / elapsed / kKiB : 0;
  if (rate > kProgressRateMax) rate = 0;
  out += format(" | %7.2fK/s", rate);
  return out;
}

std::string progress_summary(const TransferProgress& p, double now) {
  double elapsed = now - p.start_time;
  auto bytes = static_cast<unsigned long long>(p.done);
  if (elapsed <= 0) return format("\n%llu bytes transferred in less than a second\n", bytes);
  return format("\n%llu bytes transferred in %.2f sec (%.2fk/sec)\n", bytes, elapsed,
                static_cast<double>(p.done) / elapsed / kKiB);
}

}  // namespace orvik::maint
