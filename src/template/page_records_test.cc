/*
 * Tests the two record-area template functions against a fake "/dev/mtd12" that the fixture
 * writes. Each test fills a 512 KiB area with 0xff bytes, places a stamp or a MAC at its offset,
 * saves the area and compares what the function writes. The time zone is forced to UTC so that
 * stamps format the same on any host, and TearDown puts it back.
 */
#include "template/page_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

// Size of the fake record area; both offsets below must fall inside it.
constexpr std::size_t kRecordAreaSize = 512 * 1024;
constexpr std::size_t kNtpStampOffset = 0x40000;
constexpr std::size_t kStationMacOffset = 0x40800;

class PageRecordsTest : public testing::TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    const char* tz = std::getenv("TZ");
    // Kept so that TearDown can restore TZ, or remove it when the host had none.
    saved_tz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // Every byte 0xff is the erased state, which the functions show as zeros.
    area_.assign(kRecordAreaSize, '\xff');
  }
  void TearDown() override {
    if (saved_tz_) ::setenv("TZ", saved_tz_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    TemplateTest::TearDown();
  }

  // Copies the stamp's four bytes at the stamp offset in host byte order.
  void record_stamp(std::uint32_t stamp) { area_.replace(kNtpStampOffset, 4, reinterpret_cast<char*>(&stamp), 4); }
  void record_mac(std::string_view mac) { area_.replace(kStationMacOffset, mac.size(), mac); }
  // Nothing reaches the fake partition until save, so a test can change the area and save again
  // between calls.
  void save() { write("/dev/mtd12", area_); }

  std::string area_;
  std::optional<std::string> saved_tz_;
};

TEST_F(PageRecordsTest, TimeStampsCarryTheirDaySuffix) {
  struct Case {
    std::uint32_t stamp;
    const char* text;
  };
  // Covers the suffix rule case by case: days 1, 2 and 3 take st, nd and rd; 11 and 12 take th;
  // 21, 22 and 23 go back to st, nd and rd. The last case adds 86399 seconds to day 31, giving
  // 23:59:59 on Jan 31st.
  const Case cases[] = {
      {1704067200, "00:00:00, Jan 01st, 2024"},  // 2024-01-01
      {1704153600 + 3661, "01:01:01, Jan 02nd, 2024"},
      {1704240000, "00:00:00, Jan 03rd, 2024"},
      {1704326400, "00:00:00, Jan 04th, 2024"},
      {1704067200 + 10 * 86400, "00:00:00, Jan 11th, 2024"},
      {1704067200 + 11 * 86400, "00:00:00, Jan 12th, 2024"},
      {1704067200 + 20 * 86400, "00:00:00, Jan 21st, 2024"},
      {1704067200 + 21 * 86400, "00:00:00, Jan 22nd, 2024"},
      {1704067200 + 22 * 86400, "00:00:00, Jan 23rd, 2024"},
      {1704067200 + 30 * 86400 + 86399, "23:59:59, Jan 31st, 2024"},
  };
  for (const Case& c : cases) {
    record_stamp(c.stamp);
    save();
    EXPECT_EQ(call(get_pot_ntpst), c.text) << c.stamp;
  }
}

TEST_F(PageRecordsTest, ErasedRecordsShowZeros) {
  save();
  EXPECT_EQ(call(get_pot_ntpst), "00-00-00");
  EXPECT_EQ(call(get_pot_stamac), "00-00-00-00-00-00");
  record_mac(std::string_view("\x02\xaf\x00\x10\xfe\x7c", 6));
  save();
  EXPECT_EQ(call(get_pot_stamac), "02-af-00-10-fe-7c");
  // Readable records, erased or not, print nothing to the console.
  EXPECT_TRUE(console_lines().empty());
}

TEST_F(PageRecordsTest, AMissingPartitionWritesOnlyToTheConsole) {
  // The fixture root has no record area until a test saves one.
  EXPECT_EQ(call(get_pot_ntpst), "");
  EXPECT_EQ(call(get_pot_stamac), "");
  // Each function reports its own failure on the console and writes nothing to the page.
  EXPECT_EQ(console_lines(), (std::vector<std::string>{"NTPST: open mtd POT error!", "stamac: open mtd POT error!"}));
}

}  // namespace
}  // namespace orvik::template_
