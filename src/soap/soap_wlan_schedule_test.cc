/*
 * Tests half_hour_slot and schedule_record with tables of inputs and their expected slot or
 * record, where nullopt marks refused input.
 */
#include "soap/soap_wlan_schedule.h"

#include <gtest/gtest.h>

namespace orvik::soap {
namespace {

// "10:3x" and "-1:00" fail the digits-only check. The 12-character time fails only on length,
// since 10:30 itself is valid.
TEST(WlanSchedule, TimesAsHalfHourSlots) {
  struct Case {
    std::optional<std::string_view> time;
    std::optional<int> slot;
  } cases[] = {
      {"10:30", 20}, {"10:31", 21}, {"0:0", 0}, {"23:59", 47}, {"06:30", 12}, {"22:00", 44},
      {"24:00", std::nullopt}, {"10:60", std::nullopt}, {"1030", std::nullopt}, {"-1:00", std::nullopt},
      {"10:", std::nullopt},   {"10:3x", std::nullopt}, {"000000010:30", std::nullopt},  // 12 characters
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(half_hour_slot(c.time), c.slot) << c.time.value_or("(missing)");
}

// A start after the end, as in 22:00 to 06:30, is kept as given. A Days array written with six
// values leaves Saturday as nullopt, which decimal_bit refuses.
TEST(WlanSchedule, RecordsOfAPeriod) {
  using Days = std::array<std::optional<std::string_view>, 7>;
  const Days none{"0", "0", "0", "0", "0", "0", "0"};
  // Only Monday (1) and Friday (5) are set, not the days between, so the record lists "1,5".
  const Days monday_friday{"0", "1", "0", "0", "0", "1", "0"};
  struct Case {
    std::string_view start, end;
    std::optional<std::string_view> all;
    Days days;
    std::optional<std::string> record;
  } cases[] = {
      {"22:00", "06:30", "0", monday_friday, "44-12-1,5"},
      {"22:00", "06:30", "1", none, "44-12-Daily"},
      {"22:00", "06:30", "1", Days{}, "44-12-Daily"},  // days are not read
      {"0:00", "1:00", "0", Days{"1", "0", "0", "0", "0", "0", "1"}, "0-2-0,6"},
      {"22:00", "06:30", "0", none, std::nullopt},
      {"22:00", "06:30", "2", monday_friday, std::nullopt},
      {"22:00", "06:30", std::nullopt, monday_friday, std::nullopt},
      {"22:00", "06:30", "0", Days{"0", "1", "0", "0", "0", "1"}, std::nullopt},  // Saturday missing
      {"22:00", "06:30", "0", Days{"0", "yes", "0", "0", "0", "1", "0"}, std::nullopt},
      {"22:00", "6", "0", monday_friday, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(schedule_record(c.start, c.end, c.all, c.days), c.record) << c.start << "-" << c.end;
}

}  // namespace
}  // namespace orvik::soap
