/*
 * Exercises the list_records functions on a scratch list "l" through ListTest's seed, rows,
 * setting and fresh_request helpers. Each test checks the returned values and also the dense row
 * layout left behind.
 */
#include "apply/lists/list_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

class ListRecordsTest : public testing::ListTest {};

// After list_clear, the first empty row is 1 again, so append restarts there.
TEST_F(ListRecordsTest, AppendFindsTheFirstEmptyRow) {
  EXPECT_EQ(list_append("l", "a"), 1);
  EXPECT_EQ(list_append("l", "b"), 2);
  EXPECT_EQ(list_append_pair("l", "c", "d"), 3);
  EXPECT_EQ(rows("l"), (Rows{"a", "b", "c", "d"}));
  list_clear("l");
  EXPECT_EQ(rows("l"), Rows{});
  EXPECT_EQ(list_append("l", "e"), 1);
}

// Exactly kRecordMax characters fit, and one more is refused. A refused pair stores neither
// record, so only `longest` remains.
TEST_F(ListRecordsTest, RecordsLongerThanARowMayHoldAreRefusedWhole) {
  const std::string longest(kRecordMax, 'x');
  const std::string too_long(kRecordMax + 1, 'x');
  EXPECT_EQ(list_append("l", longest), 1);
  EXPECT_EQ(list_append("l", too_long), -1);
  EXPECT_EQ(list_append("l", ""), -1);
  EXPECT_EQ(list_append_pair("l", "ok", too_long), -1);
  EXPECT_FALSE(list_set("l", 1, too_long));
  EXPECT_FALSE(list_insert("l", 1, too_long));
  EXPECT_EQ(rows("l"), Rows{longest});
}

// fresh_request resets the status override per case. The l4 check proves a delete leaves no stale
// key past the new end.
TEST_F(ListRecordsTest, DeleteRenumbersDenselyAndAnswersBadRowsWith400) {
  struct Case {
    const char* name;
    std::optional<std::string_view> row;
    int result;
    Rows after;
    int status;
  };
  const Case cases[] = {
      {"middle row", "2", 2, {"r1", "r3"}, 200},
      {"first row", "1", 2, {"r2", "r3"}, 200},
      {"last row", "3", 2, {"r1", "r2"}, 200},
      {"absent", std::nullopt, -1, {"r1", "r2", "r3"}, 400},
      {"zero", "0", -1, {"r1", "r2", "r3"}, 400},
      {"negative", "-1", -1, {"r1", "r2", "r3"}, 400},
      {"not a number", "x", -1, {"r1", "r2", "r3"}, 400},
      {"trailing junk", "2x", -1, {"r1", "r2", "r3"}, 400},
      {"past the end", "4", -1, {"r1", "r2", "r3"}, 400},
  };
  for (const Case& c : cases) {
    fresh_request();
    seed("l", {"r1", "r2", "r3"});
    EXPECT_EQ(list_delete("l", c.row), c.result) << c.name;
    EXPECT_EQ(rows("l"), c.after) << c.name;
    EXPECT_EQ(core::request().status_override, c.status) << c.name;
    EXPECT_EQ(setting("l4"), "") << c.name;
  }
}

// After the first delete, "2" names rows 2 and 3 of a two-row list.
TEST_F(ListRecordsTest, DeletePairNeedsBothRowsAndSetsNoStatus) {
  seed("l", {"r1", "r2", "r3", "r4"});
  EXPECT_EQ(list_delete_pair("l", "2"), 0);
  EXPECT_EQ(rows("l"), (Rows{"r1", "r4"}));
  EXPECT_EQ(list_delete_pair("l", "2"), -1);  // row 3 does not exist
  EXPECT_EQ(list_delete_pair("l", "0"), -1);
  EXPECT_EQ(list_delete_pair("l", std::nullopt), -1);
  EXPECT_EQ(rows("l"), (Rows{"r1", "r4"}));
  // A refused pair delete leaves the status at its default 200, unlike list_delete.
  EXPECT_EQ(core::request().status_override, 200);
}

// Removing rows 2 to 4 of five leaves r1 and r5. An insert at length + 1 appends, and 6 is beyond
// length + 1 = 5.
TEST_F(ListRecordsTest, RemoveAndInsertMoveTheLaterRows) {
  seed("l", {"r1", "r2", "r3", "r4", "r5"});
  list_remove("l", 2, 3);
  EXPECT_EQ(rows("l"), (Rows{"r1", "r5"}));
  EXPECT_TRUE(list_insert("l", 2, "n"));
  EXPECT_EQ(rows("l"), (Rows{"r1", "n", "r5"}));
  EXPECT_TRUE(list_insert("l", 4, "end"));
  EXPECT_FALSE(list_insert("l", 6, "beyond"));
  EXPECT_EQ(rows("l"), (Rows{"r1", "n", "r5", "end"}));
}

// Leading zeros are accepted; "9999999999" has ten digits, one more than row_number allows.
TEST_F(ListRecordsTest, RowNumbersAreDigitsOnlyAndInsideTheList) {
  EXPECT_EQ(row_number("7"), 7);
  EXPECT_EQ(row_number("007"), 7);
  for (std::optional<std::string_view> bad :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""),
        std::optional<std::string_view>("0"), std::optional<std::string_view>("+1"),
        std::optional<std::string_view>(" 1"), std::optional<std::string_view>("9999999999")})
    EXPECT_EQ(row_number(bad), std::nullopt) << bad.value_or("(absent)");
  seed("l", {"r1", "r2", "r3"});
  EXPECT_TRUE(rows_in_list("l", 2, 2));
  EXPECT_FALSE(rows_in_list("l", 2, 3));
  EXPECT_FALSE(rows_in_list("l", 0, 1));
  EXPECT_FALSE(rows_in_list("l", 1, 0));
}

}  // namespace
}  // namespace orvik::apply
