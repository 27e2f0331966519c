/*
 * Tests for the VLAN tag and IPTV handlers, posted through the ListTest fixture. The add cases
 * check each field rule against one valid body. The edit cases check the kept mark and the WAN
 * keys fed by row 1. A table of apply cases compares the marks with the selection and checks the
 * console messages. The delete case checks that the rows are renumbered, and the IPTV and disable
 * cases check the mask change and the settings they store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

class VlanTagsTest : public testing::ListTest {};

// Builds a valid add body; `change` replaces the value of the one field it names, and the default
// empty pair matches no field and changes nothing.
std::string tag_body(std::pair<std::string, std::string> change = {}) {
  std::vector<std::pair<std::string, std::string>> fields{
      {"vlan_name", "iptv"}, {"vlan_id", "10"}, {"vlan_priority", "3"},
      {"hid_wired_port", "5"}, {"hid_wireless_port", "0"}};
  std::string body = "submit_flag=apply_vlan_add";
  for (auto& [name, value] : fields) body += "&" + name + "=" + (name == change.first ? change.second : value);
  return body;
}

TEST_F(VlanTagsTest, AddChecksEveryField) {
  EXPECT_EQ(post(tag_body()), 200);
  EXPECT_EQ(rows("vlan_tag_"), Rows{"1 iptv 10 3 5 0"});
  // Each pair breaks one rule: a space, an empty or eleven-character name, id 4095, priority 8,
  // wired mask 0, a non-digit, and a run of forty digits.
  const std::pair<std::string, std::string> bad[] = {
      {"vlan_name", "iptv+tv"}, {"vlan_name", ""},         {"vlan_name", "elevenchars"},
      {"vlan_id", "4095"},      {"vlan_priority", "8"},    {"hid_wired_port", "0"},
      {"hid_wireless_port", "x"}, {"hid_wireless_port", std::string(40, '1')}};
  for (const auto& change : bad) {
    EXPECT_EQ(post(tag_body(change)), 400) << change.first << "=" << change.second;
    EXPECT_EQ(rows("vlan_tag_"), Rows{"1 iptv 10 3 5 0"}) << change.first;
  }
}

TEST_F(VlanTagsTest, EditKeepsTheMarkAndRowOneFeedsTheWan) {
  seed("vlan_tag_", {"0 inet 7 0 1 0", "1 iptv 10 3 5 0"});
  // Only two rows exist, so row 3 is refused and enable_vlan stays unset.
  EXPECT_EQ(post("submit_flag=vlan_edit&select_edit_num=3"), 400);
  EXPECT_EQ(setting("enable_vlan"), "");
  EXPECT_EQ(post("submit_flag=vlan_edit&select_edit_num=1"), 200);
  EXPECT_EQ(setting("enable_vlan"), "1");
  EXPECT_EQ(post("submit_flag=apply_vlan_edit&hid_vlan_name=wan&vlan_id=8&vlan_priority=1"
                 "&hid_wired_port=1&hid_wireless_port=0"),
            200);
  EXPECT_EQ(rows("vlan_tag_"), (Rows{"0 wan 8 1 1 0", "1 iptv 10 3 5 0"}));
  EXPECT_EQ(setting("dsl_wan_data_vid"), "8");
  EXPECT_EQ(setting("dsl_wan_priority"), "1");
  // Leaving out the port fields makes the edit fail its field checks and answer 400.
  EXPECT_EQ(post("submit_flag=apply_vlan_edit&hid_vlan_name=wan&vlan_id=8"), 400);
}

TEST_F(VlanTagsTest, ApplyBringsTheMarksInLineWithTheSelection) {
  struct Case {
    const char* name;
    const char* fields;
    int status;
    Rows after;
  };
  // "0 short" has too few fields and must come out of every case unchanged.
  const Rows before{"1 a 1 0 1 0", "0 b 2 0 1 0", "1 c 3 0 1 0", "0 short"};
  // "%23" decodes to '#', so "2%233" is the list "2#3".
  const Case cases[] = {
      {"rows 2 and 3 on", "&hid_enabled_num=2&hid_sel_list=2%233", 200,
       {"0 a 1 0 1 0", "1 b 2 0 1 0", "1 c 3 0 1 0", "0 short"}},
      {"none on", "&hid_enabled_num=0", 200,
       {"0 a 1 0 1 0", "0 b 2 0 1 0", "0 c 3 0 1 0", "0 short"}},
      {"a number past 10", "&hid_enabled_num=2&hid_sel_list=3%2311", 400, before},
      // Only the numbers after the first are held to rows 1-10.
      {"first number unchecked", "&hid_enabled_num=2&hid_sel_list=11%233", 200,
       {"0 a 1 0 1 0", "0 b 2 0 1 0", "1 c 3 0 1 0", "0 short"}},
      {"too many enabled", "&hid_enabled_num=7&hid_sel_list=1", 400, before},
      {"list missing", "&hid_enabled_num=1", 400, before},
      {"fewer numbers than enabled", "&hid_enabled_num=2&hid_sel_list=2", 400, before},
  };
  for (const Case& c : cases) {
    // Reseeding and unsetting enable_vlan each time lets enable_vlan show whether the handler got
    // past its checks.
    seed("vlan_tag_", before);
    core::config_unset("enable_vlan");
    EXPECT_EQ(post(std::string("submit_flag=apply_vlan") + c.fields), c.status) << c.name;
    EXPECT_EQ(rows("vlan_tag_"), c.after) << c.name;
    EXPECT_EQ(setting("enable_vlan"), c.status == 200 ? "1" : "") << c.name;
    if (c.status == 200) {
      // A successful apply leaves flag 16 clear and sets the wait "50".
      EXPECT_FALSE(apply_state().raised(16)) << c.name;
      EXPECT_EQ(core::request().result_wait.value_or(""), "50") << c.name;
    }
  }
  // Each refusal names the field that failed on the console.
  seed("vlan_tag_", before);
  post("submit_flag=apply_vlan&hid_enabled_num=2&hid_sel_list=3%2311");
  EXPECT_EQ(console_lines().back(), "Input hid_sel_list is invalid.");
  post("submit_flag=apply_vlan&hid_enabled_num=7");
  EXPECT_EQ(console_lines().back(), "Input hid_enabled_num is invalid.");
}

TEST_F(VlanTagsTest, DeleteRenumbersAndIptvKeepsTheMaskChange) {
  seed("vlan_tag_", {"1 a 1 0 1 0", "1 b 2 0 1 0"});
  EXPECT_EQ(post("submit_flag=vlan_delete&select_del_num=3"), 400);
  EXPECT_EQ(post("submit_flag=vlan_delete&select_del_num=1"), 200);
  EXPECT_EQ(rows("vlan_tag_"), Rows{"1 b 2 0 1 0"});

  // A previous mask of 5 and a new one of 3 give the change 5 XOR 3 = 6.
  core::config_set("iptv_mask_pre", "5");
  EXPECT_EQ(post("submit_flag=apply_iptv_edit&hid_iptv_mask=3&hid_bri_lan4=1&hid_brig_ssid2=0"), 200);
  EXPECT_EQ(setting("iptv_mask_pre"), "3");
  EXPECT_EQ(setting("iptv_mask_change"), "6");
  EXPECT_EQ(setting("iptv_mask"), "3");
  EXPECT_EQ(setting("wan_bri_lan4"), "1");
  EXPECT_EQ(setting("wan_brig_ssid2"), "0");
  EXPECT_EQ(setting("vlan_type"), "0");
  // The IPTV edit still stores enable_vlan "1"; only vlan_type is "0".
  EXPECT_EQ(setting("enable_vlan"), "1");
  EXPECT_TRUE(apply_state().raised(64));
  // wait_for_vlan_apply cleared flag 16.
  EXPECT_FALSE(apply_state().raised(16));

  EXPECT_EQ(post("submit_flag=disable_vlan_iptv"), 200);
  EXPECT_EQ(setting("enable_vlan"), "0");
  EXPECT_EQ(core::request().result_wait.value_or(""), "50");
}

}  // namespace
}  // namespace orvik::apply
