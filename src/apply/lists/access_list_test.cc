/*
 * Tests the access-list handlers through post(), checking the HTTP status, the stored "wlacl" rows
 * and the wl_acl_num setting for add, edit (after editnum) and delete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

class AccessListTest : public testing::ListTest {};

TEST_F(AccessListTest, AddKeepsTheCountAndRefusesBadDevicesSilently) {
  EXPECT_EQ(post("submit_flag=wlacl_add&device=phone&adr=02:11:22:33:44:55"), 200);
  EXPECT_EQ(post("submit_flag=wlacl_add&device=tablet&adr=02:11:22:33:44:66"), 200);
  EXPECT_EQ(setting("wl_acl_num"), "2");
  // These are a name with a blank, an empty name, and an address is_mac_address refuses; add
  // answers 200 for each and stores nothing.
  for (const char* bad : {"submit_flag=wlacl_add&device=my+phone&adr=02:11:22:33:44:77",
                          "submit_flag=wlacl_add&device=&adr=02:11:22:33:44:77",
                          "submit_flag=wlacl_add&device=tv&adr=03:11:22:33:44:77"}) {
    EXPECT_EQ(post(bad), 200) << bad;
  }
  EXPECT_EQ(rows("wlacl"), (Rows{"phone 02:11:22:33:44:55", "tablet 02:11:22:33:44:66"}));
  EXPECT_EQ(setting("wl_acl_num"), "2");
}

TEST_F(AccessListTest, EditIsCheckedLikeAnAdd) {
  seed("wlacl", {"phone 02:11:22:33:44:55"});
  EXPECT_EQ(post("submit_flag=wlacl_editnum&select_edit=1"), 200);
  // Edit answers 400 on a bad row, unlike add, and leaves the row as it was.
  EXPECT_EQ(post("submit_flag=wlacl_edit&device=my+phone&adr=02:11:22:33:44:55"), 400);
  EXPECT_EQ(post("submit_flag=wlacl_edit&device=mine&adr=02:11:22:33:44:99"), 200);
  EXPECT_EQ(rows("wlacl"), Rows{"mine 02:11:22:33:44:99"});
}

TEST_F(AccessListTest, DeleteHandsTheRowToTheStationRemoval) {
  seed("wlacl", {"phone 02:11:22:33:44:55", "tablet 02:11:22:33:44:66"});
  core::config_set("wl_acl_num", "2");
  // Row 3 is outside the two-row list, so nothing is deleted and the removal file is not written.
  EXPECT_EQ(post("submit_flag=wlacl_del&select_del=3"), 200);
  EXPECT_FALSE(read("/tmp/Aclmacaddr").has_value());
  EXPECT_EQ(post("submit_flag=wlacl_del&select_del=1"), 200);
  EXPECT_EQ(rows("wlacl"), Rows{"tablet 02:11:22:33:44:66"});
  EXPECT_EQ(setting("wl_acl_num"), "1");
  EXPECT_EQ(read("/tmp/Aclmacaddr").value_or(""), "phone 02:11:22:33:44:55");
}

}  // namespace
}  // namespace orvik::apply
