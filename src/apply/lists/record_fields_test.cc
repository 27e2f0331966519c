/*
 * Pins the record rules with direct calls. A field is accepted only if it splits back intact. A
 * record of many long fields is refused by its total length. Ports must be plain digits within
 * 1..max, a range must be ordered, and the companion mark is read at the third character from the
 * end.
 */
#include "apply/lists/record_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik::apply {
namespace {

TEST(RecordFields, OnlyFieldsThatSplitBackMakeARecord) {
  EXPECT_EQ(make_record({"web", "TCP", "80"}), "web TCP 80");
  EXPECT_EQ(make_record({"my server", "TCP"}), std::nullopt);
  EXPECT_EQ(make_record({"", "TCP"}), std::nullopt);
  EXPECT_EQ(make_record({"a\tb"}), std::nullopt);
  EXPECT_EQ(make_record({"a\x7f"}), std::nullopt);
  // The UTF-8 bytes of "é" lie above 126 and are refused.
  EXPECT_EQ(make_record({"caf\xc3\xa9"}), std::nullopt);
  EXPECT_EQ(make_record({std::string(kRecordFieldMax + 1, 'x')}), std::nullopt);
  // Nine fields of the longest length still exceed a row.
  const std::string field(kRecordFieldMax, 'x');
  // Nine 31-character fields join to 287 characters and are refused; eight join to 255 and are
  // accepted.
  EXPECT_EQ(make_record({field, field, field, field, field, field, field, field, field}),
            std::nullopt);
  EXPECT_NE(make_record({field, field, field, field, field, field, field, field}), std::nullopt);
}

TEST(RecordFields, PortRangesAreOneTo65535AndOrdered) {
  EXPECT_EQ(port_value("1"), 1);
  EXPECT_EQ(port_value("65535"), 65535);
  EXPECT_EQ(port_value("65535", 65534), std::nullopt);
  // These are refused for, in order: a zero value, above 65535, empty, a sign, a non-digit, six
  // digits and a leading blank.
  for (std::string_view bad : {"0", "65536", "", "-1", "8o", "123456", " 80"})
    EXPECT_EQ(port_value(bad), std::nullopt) << bad;
  EXPECT_EQ(port_value(std::nullopt), std::nullopt);
  EXPECT_TRUE(port_range("80", "80"));
  EXPECT_FALSE(port_range("81", "80"));
}

TEST(RecordFields, CompanionRowsAreMarkedThirdFromTheEnd) {
  EXPECT_TRUE(is_companion_row("web TCP 1503 1503 1503 1503 192.168.1.5 1 1"));
  EXPECT_FALSE(is_companion_row("web TCP 80 80 80 80 192.168.1.5 0 1"));
  EXPECT_FALSE(is_companion_row("1 1"));
  EXPECT_FALSE(is_companion_row(""));
}

}  // namespace
}  // namespace orvik::apply
