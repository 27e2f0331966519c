/*
 * Tests the blocked-services handlers: how iptype and iplist become the address type and addresses
 * of a row, edit and delete by row number, and the settings written by the blocking-mode and site
 * forms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

// The service fields are fixed as HTTP TCP 80 80 0, so rows differ only in address type and
// addresses.
std::string body(std::string_view flag, std::string_view iptype, std::string_view iplist) {
  return "submit_flag=" + std::string(flag) +
         "&service_type=HTTP&hidden_protocol=TCP&hidden_portstart=80&hidden_portend=80"
         "&hidden_userdefined=0&iptype=" + std::string(iptype) + "&iplist=" + std::string(iplist);
}

class BlockedServicesTest : public testing::ListTest {};

TEST_F(BlockedServicesTest, AddressTypeFollowsIptype) {
  struct Case {
    const char* iptype;
    const char* iplist;
    // A null row means the add must answer 400 and leave the list empty.
    const char* row;  // nullptr: refused
  };
  const Case cases[] = {
      {"single", "192.168.1.3", "HTTP TCP 80 80 0 0 192.168.1.3"},
      {"range_addr", "192.168.1.3-192.168.1.9", "HTTP TCP 80 80 0 1 192.168.1.3-192.168.1.9"},
      {"all", "", "HTTP TCP 80 80 0 2 "},
      {"single", "192.168.1.3-192.168.1.9", nullptr},
      {"range_addr", "192.168.1.9-192.168.1.3", nullptr},
      {"range_addr", "192.168.1.3", nullptr},
      {"all", "a+b", nullptr},
  };
  for (const Case& c : cases) {
    // The list is emptied before each case, so the expected result is one row or none.
    seed("block_services", {});
    EXPECT_EQ(post(body("block_services_add", c.iptype, c.iplist)), c.row ? 200 : 400)
        << c.iptype << " " << c.iplist;
    EXPECT_EQ(rows("block_services"), c.row ? Rows{c.row} : Rows{}) << c.iptype << " " << c.iplist;
  }
}

TEST_F(BlockedServicesTest, EditRewritesTheChosenRowAndDeleteRenumbers) {
  // These rows have address type 2 and a trailing blank, as an add with no addresses writes them.
  seed("block_services", {"A TCP 1 1 0 2 ", "B TCP 2 2 0 2 ", "C TCP 3 3 0 2 "});
  EXPECT_EQ(post("submit_flag=block_services_editnum&select_edit=2"), 200);
  EXPECT_EQ(post(body("block_services_edit", "single", "192.168.1.3")), 200);
  // After row 2 is rewritten, deleting row 1 leaves two rows, so row 3 at the next delete no
  // longer exists and is answered 400.
  EXPECT_EQ(post("submit_flag=block_services_del&select_del=1"), 200);
  EXPECT_EQ(rows("block_services"), (Rows{"HTTP TCP 80 80 0 0 192.168.1.3", "C TCP 3 3 0 2 "}));
  EXPECT_EQ(post("submit_flag=block_services_del&select_del=3"), 400);
}

TEST_F(BlockedServicesTest, BlockingModesAndSessions) {
  struct Case {
    const char* body;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"submit_flag=block_services_apply&skeyword=perschedule", "blockserv_ctrl", "1"},
      {"submit_flag=block_services_apply&skeyword=always", "blockserv_ctrl", "2"},
      {"submit_flag=block_services_apply&skeyword=never", "blockserv_ctrl", "0"},
      {"submit_flag=block_services_apply&session=session1", "enable_multipppoe_serv", "0"},
      {"submit_flag=block_services_apply&session=session2", "enable_multipppoe_serv", "1"},
      {"submit_flag=block_sites&skeyword=always", "block_skeyword", "2"},
      {"submit_flag=block_sites&session=session1", "enable_multipppoe", "0"},
      {"submit_flag=block_sites&cfTrusted_IPAddress=192.168.1.8", "block_trustedip", "192.168.1.8"},
      {"submit_flag=block_sites&Text=ads.example", "block_KeyWord_DomainList", "ads.example"},
      {"submit_flag=block_sites&Trusted_IP_Enable=1", "block_endis_Trusted_IP", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(post(c.body), 200) << c.body;
    EXPECT_EQ(setting(c.key), c.value) << c.body;
  }
}

}  // namespace
}  // namespace orvik::apply
