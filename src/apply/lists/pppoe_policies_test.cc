/*
 * Drives the second-session policy handlers through ListTest::post, using bodies built by policy()
 * that differ only in flag, kind and end address. The tests check the returned status, the action
 * numbers raised and the rows stored. They cover the DNS reload for kind 0, the long-domain limit,
 * a reversed address range and the add-number, edit-number, edit and delete flow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

std::string policy(std::string_view flag, std::string_view kind, std::string_view ip_end = "192.168.1.40") {
  return "submit_flag=" + std::string(flag) + "&hidden_pppoe2_policy=" + std::string(kind) +
         "&hidden_userdefined=video&hidden_ip_start=192.168.1.30&hidden_ip_end=" +
         std::string(ip_end) + "&hidden_portstart=554&hidden_portend=554&hidden_protocol_value=TCP";
}

class PppoePoliciesTest : public testing::ListTest {};

TEST_F(PppoePoliciesTest, KindZeroAlsoReloadsTheDnsForwarder) {
  EXPECT_EQ(post(policy("mulpppoe_add", "1")), 200);
  EXPECT_FALSE(apply_state().raised(37));
  EXPECT_TRUE(apply_state().raised(36));
  EXPECT_EQ(post(policy("mulpppoe_add", "0")), 200);
  EXPECT_TRUE(apply_state().raised(37));
  EXPECT_EQ(rows("mulpppoe_setting"),
            (Rows{"1 video 192.168.1.30 192.168.1.40 554 554 TCP",
                  "0 video 192.168.1.30 192.168.1.40 554 554 TCP"}));
}

TEST_F(PppoePoliciesTest, DomainsMayBeLongButTheRecordMayNot) {
  const std::string domain = std::string(180, 'a') + ".example";
  std::string body = policy("mulpppoe_add", "0");
  // 180 letters plus ".example" give a 188-character domain, which fits.
  body.replace(body.find("video"), 5, domain);
  EXPECT_EQ(post(body), 200);
  EXPECT_EQ(rows("mulpppoe_setting"),
            Rows{"0 " + domain + " 192.168.1.30 192.168.1.40 554 554 TCP"});
  // A 228-character domain is within the 253 word limit but makes the record too long, so the post
  // is refused and the row count stays 1.
  body.replace(body.find(domain), domain.size(), std::string(220, 'b') + ".example");
  EXPECT_EQ(post(body), 400);
  EXPECT_EQ(rows("mulpppoe_setting").size(), 1U);
}

TEST_F(PppoePoliciesTest, EditDeleteAndBadAddresses) {
  // The placeholder rows only fill positions 1 and 2. The edit overwrites row 2, and deleting row
  // 1 then leaves the edited row alone.
  seed("mulpppoe_setting", {"a", "b"});
  // The end address .20 is below the start .30.
  EXPECT_EQ(post(policy("mulpppoe_add", "1", "192.168.1.20")), 400);
  EXPECT_EQ(post("submit_flag=mulpppoe_addnum&pppoe2_policy=2"), 200);
  EXPECT_EQ(setting("mul_addnum"), "2");
  EXPECT_EQ(post("submit_flag=mulpppoe_editnum&select_edit=2"), 200);
  EXPECT_EQ(post(policy("mulpppoe_edit", "1")), 200);
  EXPECT_EQ(post("submit_flag=mulpppoe_del&select_del=1"), 200);
  EXPECT_EQ(rows("mulpppoe_setting"), Rows{"1 video 192.168.1.30 192.168.1.40 554 554 TCP"});
}

}  // namespace
}  // namespace orvik::apply
