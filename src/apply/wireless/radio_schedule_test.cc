/*
 * Drives the radio schedule forms through post on the list fixture and checks the stored rows of
 * both bands, the status code and whether action 48 is raised. An accepted post answers 200 and a
 * refused one 400, and a refused one leaves both lists as they were. The cases cover which
 * schedule texts are accepted, editing a row chosen beforehand, deleting with renumbering, and
 * smart connect copying the 2.4 GHz list and settings to the 5 GHz radio.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "apply/lists/list_test_support.h"
#include "apply/wireless/wireless_forms.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

class RadioScheduleTest : public testing::ListTest {};

TEST_F(RadioScheduleTest, AddAppendsOnlyScheduleTexts) {
  EXPECT_EQ(post("submit_flag=wadv_schedule_add&schedule_info=2-10-Daily"), 200);
  EXPECT_EQ(post("submit_flag=wadv_schedule_add&schedule_info=0-47-0,6"), 200);
  EXPECT_EQ(post("submit_flag=wadv_schedule_add_an&schedule_info=12-14-3"), 200);
  EXPECT_TRUE(apply_state().raised(48));
  EXPECT_EQ(rows(kSchedule24List), (Rows{"2-10-Daily", "0-47-0,6"}));
  EXPECT_EQ(rows(kSchedule5List), (Rows{"12-14-3"}));

  // These are all refused: an empty text, an end of 48, day 7, text after the days, a newline, and
  // a row with no days.
  for (std::string_view bad : {"", "2-48-Daily", "2-10-7", "2-10-Daily%20x", "2-10-Daily%0A", "2-10"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(post("submit_flag=wadv_schedule_add&schedule_info=" + std::string(bad)), 400);
    // A refused post leaves action 48 unraised.
    EXPECT_FALSE(apply_state().raised(48));
  }
  // A 5 GHz add with no schedule_info at all is refused too.
  EXPECT_EQ(post("submit_flag=wadv_schedule_add_an"), 400);
  EXPECT_EQ(rows(kSchedule24List), (Rows{"2-10-Daily", "0-47-0,6"}));
  EXPECT_EQ(rows(kSchedule5List), (Rows{"12-14-3"}));
}

TEST_F(RadioScheduleTest, EditRewritesTheChosenRow) {
  seed(kSchedule24List, {"1-2-0", "3-4-1"});
  // Choosing stores the edit flag and row number, so the next edit post rewrites row 2.
  post("submit_flag=wireless_schedule_select_to_edit&wladv_schedule_type=edit&wladv_schedule_edit_num=2");
  EXPECT_EQ(setting("wless_schedule_edit_flag"), "edit");
  EXPECT_EQ(post("submit_flag=wadv_schedule_edit&schedule_info=5-6-Daily"), 200);
  EXPECT_EQ(rows(kSchedule24List), (Rows{"1-2-0", "5-6-Daily"}));

  // "Sunday" is not an accepted day text, so the row keeps its earlier value.
  EXPECT_EQ(post("submit_flag=wadv_schedule_edit&schedule_info=5-6-Sunday"), 400);
  EXPECT_EQ(rows(kSchedule24List), (Rows{"1-2-0", "5-6-Daily"}));

  // A chosen row the list does not have: nothing, and no gap.
  set("wless_schedule_edit_num", "3");
  // Row 3 of a two-row list is not written, yet the post still answers 200.
  EXPECT_EQ(post("submit_flag=wadv_schedule_edit&schedule_info=7-8-1"), 200);
  EXPECT_EQ(rows(kSchedule24List), (Rows{"1-2-0", "5-6-Daily"}));
}

TEST_F(RadioScheduleTest, DeleteRenumbersAndRefusesOtherRows) {
  seed(kSchedule5List, {"1-2-0", "3-4-1", "5-6-2"});
  // Deleting row 2 of three moves row 3 up to become row 2.
  EXPECT_EQ(post("submit_flag=wireless_schedule_delete_an&wladv_schedule_delete_num=2"), 200);
  EXPECT_EQ(rows(kSchedule5List), (Rows{"1-2-0", "5-6-2"}));
  // Row 0, a row past the end, a non-number and an empty value are each refused.
  for (std::string_view bad : {"0", "3", "x", ""}) {
    EXPECT_EQ(post("submit_flag=wireless_schedule_delete_an&wladv_schedule_delete_num=" + std::string(bad)),
              400)
        << bad;
    EXPECT_FALSE(apply_state().raised(48));
  }
  EXPECT_EQ(rows(kSchedule5List), (Rows{"1-2-0", "5-6-2"}));
}

// With smart connect on, the 5 GHz radio follows the 2.4 GHz settings: a
// change to either list leaves the 5 GHz list a copy of the 2.4 GHz one.
TEST_F(RadioScheduleTest, SmartConnectCopiesTheTwoFourList) {
  set("enable_smart_connect", "1");
  set("wl_rts", "2346");
  set("endis_wl_radio", "0");
  set("wladv_schedule_enable", "1");
  seed(kSchedule24List, {"1-2-0", "3-4-1"});
  seed(kSchedule5List, {"9-10-5", "11-12-6", "13-14-Daily"});
  // Even a delete on the 5 GHz list ends with the 2.4 GHz list copied over it, so its three rows
  // become the two 2.4 GHz rows.
  EXPECT_EQ(post("submit_flag=wireless_schedule_delete_an&wladv_schedule_delete_num=1"), 200);
  EXPECT_EQ(rows(kSchedule5List), (Rows{"1-2-0", "3-4-1"}));
  EXPECT_EQ(setting("wla_rts"), "2346");
  EXPECT_EQ(setting("endis_wla_radio"), "0");
  EXPECT_EQ(setting("wladv_schedule_enable_a"), "1");

  set("wless_schedule_edit_num", "1");
  // An edit of 2.4 GHz row 1 reaches the 5 GHz list through the same copy.
  post("submit_flag=wadv_schedule_edit&schedule_info=20-30-Daily");
  EXPECT_EQ(rows(kSchedule5List), (Rows{"20-30-Daily", "3-4-1"}));

  set("enable_smart_connect", "0");
  // With smart connect off, a 2.4 GHz delete leaves the 5 GHz list untouched.
  post("submit_flag=wireless_schedule_delete&wladv_schedule_delete_num=1");
  EXPECT_EQ(rows(kSchedule24List), (Rows{"3-4-1"}));
  EXPECT_EQ(rows(kSchedule5List), (Rows{"20-30-Daily", "3-4-1"})) << "off: the lists stay apart";
}

}  // namespace
}  // namespace orvik::apply
