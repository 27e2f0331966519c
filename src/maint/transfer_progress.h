// The FTP download's progress display (standard error) and the percentages
// it hands to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvik::maint {

// Receives percentages 0..100 while a download runs.
using TransferCallback = void (*)(int percent);

inline constexpr int kProgressBarCells = 25;
inline constexpr std::size_t kProgressLabelMax = 24;
// A callback hears of progress only when it grew by more than this.
inline constexpr int kProgressCallbackStep = 3;
// Rates above this many KiB/s are shown as 0.
inline constexpr double kProgressRateMax = 999999.0;

struct TransferProgress {
  std::uint64_t total = 0;  // announced by the server, 0 when unknown
  std::uint64_t done = 0;
  int last_percent = 0;
  int bar_width = kProgressBarCells;
  unsigned spinner = 0;
  double start_time = 0;  // seconds
  std::string label;      // the file name, at most kProgressLabelMax characters
};

TransferProgress progress_start(std::string_view file, std::uint64_t total, double now);

// "URL (NK)" or "URL (unknown size)", the empty bar and the first progress
// line. The callback, when given and the size known, receives 0.
std::string progress_header(TransferProgress& p, std::string_view shown_url, TransferCallback callback,
                            double now);

// One progress line (it begins with a carriage return). The bar never draws
// more than its cells, however much more than announced arrives, and the
// callback never receives more than 100.
std::string progress_line(TransferProgress& p, TransferCallback callback, double now);

// The line feed and the summary after the transfer.
std::string progress_summary(const TransferProgress& p, double now);

}  // namespace orvik::maint
