/*
 * Posts reservation forms through ListTest::post and checks the stored rows, the returned status
 * and the "/tmp/reservation_apply" marker. A bad address, MAC or name is dropped with status 200,
 * and the marker is not written. The duplicate cases seed six rows and add a seventh, then name
 * rows as the page numbered them: deletion runs highest first, a repeated number deletes once, and
 * only the count given is honoured. A row number the page did not show, or a count above the rows
 * named, refuses the whole post with 400, and the six rows stay as seeded. Edit and delete are run
 * against three seeded rows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

constexpr const char* kRow =
    "&reservation_ipaddr=192.168.1.20&rsv_mac=02:aa:bb:cc:dd:ee&dv_name=printer";
constexpr const char* kStored = "192.168.1.20 02:aa:bb:cc:dd:ee printer";

class ReservationsTest : public testing::ListTest {};

TEST_F(ReservationsTest, AddTellsTheDhcpServerAndRefusesBadRowsSilently) {
  EXPECT_EQ(post(std::string("submit_flag=reservation_add") + kRow), 200);
  EXPECT_EQ(rows("reservation"), Rows{kStored});
  EXPECT_EQ(read("/tmp/reservation_apply").value_or(""), "1");

  // The marker is removed so that the check at the end shows no refused row wrote it again.
  std::filesystem::remove(host("/tmp/reservation_apply"));
  for (const char* bad :
       {"&reservation_ipaddr=192.168.1.300&rsv_mac=02:aa:bb:cc:dd:ee&dv_name=x",
        "&reservation_ipaddr=192.168.1.21&rsv_mac=01:aa:bb:cc:dd:ee&dv_name=x",
        "&reservation_ipaddr=192.168.1.21&rsv_mac=02:aa:bb:cc:dd:ee&dv_name=my+pc",
        "&reservation_ipaddr=192.168.1.21&rsv_mac=02:aa:bb:cc:dd:ee&dv_name=",
        "&reservation_ipaddr=192.168.1.21&rsv_mac=02:aa:bb:cc:dd:ee"}) {
    EXPECT_EQ(post(std::string("submit_flag=reservation_add") + bad), 200) << bad;
    EXPECT_EQ(rows("reservation"), Rows{kStored}) << bad;
  }
  EXPECT_FALSE(read("/tmp/reservation_apply").has_value());
}

TEST_F(ReservationsTest, DuplicatesAreTheRowsThePageShowed) {
  const Rows six{"r1", "r2", "r3", "r4", "r5", "r6"};
  struct Case {
    const char* name;
    const char* duplicates;
    int status;
    Rows after;
  };
  // The page showed rows 1 to 6, because the added row is counted after the list length is taken.
  // So 7 is never a valid duplicate.
  const Case cases[] = {
      // Deleted highest first: in either order the rows go that the page showed.
      {"listed high to low", "&duplicated_reservation=5+3&duplicated_num=2", 200,
       {"r1", "r2", "r4", "r6", kStored}},
      {"listed low to high", "&duplicated_reservation=3+5&duplicated_num=2", 200,
       {"r1", "r2", "r4", "r6", kStored}},
      {"a row named twice goes once", "&duplicated_reservation=3+3&duplicated_num=2", 200,
       {"r1", "r2", "r4", "r5", "r6", kStored}},
      {"only the count honoured", "&duplicated_reservation=1%0A2&duplicated_num=1", 200,
       {"r2", "r3", "r4", "r5", "r6", kStored}},
      {"no count", "&duplicated_reservation=1", 200, {"r1", "r2", "r3", "r4", "r5", "r6", kStored}},
      {"a row the page did not show", "&duplicated_reservation=7+1&duplicated_num=2", 400, six},
      {"the new row itself", "&duplicated_reservation=7&duplicated_num=1", 400, six},
      {"fewer rows than the count", "&duplicated_reservation=2&duplicated_num=2", 400, six},
  };
  for (const Case& c : cases) {
    seed("reservation", six);
    // Each case reseeds the six rows, so no case sees another case's changes.
    EXPECT_EQ(post(std::string("submit_flag=reservation_add") + kRow + c.duplicates), c.status) << c.name;
    EXPECT_EQ(rows("reservation"), c.after) << c.name;
  }
}

TEST_F(ReservationsTest, EditAndDelete) {
  seed("reservation", {"a", "b", "c"});
  EXPECT_EQ(post("submit_flag=reservation_editnum&select_edit=2"), 200);
  EXPECT_EQ(post(std::string("submit_flag=reservation_edit") + kRow), 200);
  EXPECT_EQ(rows("reservation"), (Rows{"a", kStored, "c"}));
  EXPECT_EQ(post("submit_flag=reservation_del&select_del=1"), 200);
  EXPECT_EQ(rows("reservation"), (Rows{kStored, "c"}));
  // Row 0 is not a row, and the delete is answered 400.
  EXPECT_EQ(post("submit_flag=reservation_del&select_del=0"), 400);
}

}  // namespace
}  // namespace orvik::apply
