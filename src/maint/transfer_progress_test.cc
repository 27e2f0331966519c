#include "maint/transfer_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orvik::maint {
namespace {

std::vector<int> heard;
void record_percent(int percent) { heard.push_back(percent); }

std::size_t cells(const std::string& line) { return static_cast<std::size_t>(std::count(line.begin(), line.end(), '#')); }

TEST(TransferProgress, KnownSize) {
  heard.clear();
  TransferProgress p = progress_start("a-file-name-longer-than-24-characters.bin", 100 * 1024, 10.0);
  EXPECT_EQ(p.label.size(), kProgressLabelMax);
  std::string header = progress_header(p, "ftp://me:***@host/f", record_percent, 10.0);
  EXPECT_TRUE(header.starts_with("ftp://me:***@host/f (100K)\na-file-name-longer-than- [" +
                                 std::string(25, ' ') + "]       0K\r"))
      << header;
  p.done = 50 * 1024;
  std::string half = progress_line(p, record_percent, 12.0);
  EXPECT_EQ(half, "\ra-file-name-longer-than- [############             ]      50K |   25.00K/s");
  p.done = 52 * 1024;  // 52%: not more than 3 points above 50
  progress_line(p, record_percent, 12.0);
  EXPECT_EQ(heard, (std::vector<int>{0, 50}));
}

// A server that sends more than it announced never overflows the bar, and
// the caller never hears of more than 100 percent.
TEST(TransferProgress, MoreThanAnnounced) {
  heard.clear();
  TransferProgress p = progress_start("f", 1000, 0.0);
  p.done = 4000;
  std::string line = progress_line(p, record_percent, 0.0);
  EXPECT_EQ(cells(line), static_cast<std::size_t>(kProgressBarCells));
  EXPECT_NE(line.find("] "), std::string::npos);
  EXPECT_EQ(heard, (std::vector<int>{100}));
  EXPECT_NE(line.find("|    0.00K/s"), std::string::npos);  // no time has passed
}

TEST(TransferProgress, UnknownSizeSpins) {
  TransferProgress p = progress_start("f", 0, 0.0);
  std::string header = progress_header(p, "ftp://host/f", nullptr, 0.0);
  EXPECT_TRUE(header.starts_with("ftp://host/f (unknown size)\nf                        [+]       0K\r"))
      << header;
  std::string spin;
  for (int i = 0; i < 4; ++i) spin += progress_line(p, nullptr, 1.0).substr(27, 1);
  EXPECT_EQ(spin, "\\|/-");  // the header's line took '-'
  p.done = 3 * 1024;
  EXPECT_EQ(progress_line(p, nullptr, 1.0), "\rf                        [\\]       3K");
}

TEST(TransferProgress, Summary) {
  TransferProgress p = progress_start("f", 0, 5.0);
  p.done = 2048;
  EXPECT_EQ(progress_summary(p, 7.0), "\n2048 bytes transferred in 2.00 sec (1.00k/sec)\n");
  EXPECT_EQ(progress_summary(p, 5.0), "\n2048 bytes transferred in less than a second\n");
}

}  // namespace
}  // namespace orvik::maint
