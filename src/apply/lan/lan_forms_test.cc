#include "apply/lan/lan_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "apply/lists/list_renumber.h"
#include "apply/lists/list_test_support.h"
#include "core/request_context.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

class LanFormTest : public testing::ListTest {
 protected:
  // Whether the action number is raised in the apply state after the last post.
  static bool raised(int action) { return apply_state().raised(action); }
  void SetUp() override {
    ListTest::SetUp();
    set("lan_ipaddr", "192.168.1.1");
    set("lan_netmask", "255.255.255.0");
    // The browser reaches the router by address, so a new LAN address becomes the redirect host.
    core::request().host = "192.168.1.1";
  }

  // A "lan" post with every field; the fields named in `changes`
  // ("&name=value...") replace the defaults.
  static int post_lan(const std::string& changes) {
    std::vector<std::pair<std::string, std::string>> fields{
        {"hid_array_num", "0"}, {"dhcp_pool_tag", "0"}, {"lan_ipaddr", "192.168.1.1"},
        {"lan_subnet", "255.255.255.0"}, {"dhcp_mode", "1"}, {"dhcp_start", "192.168.1.2"},
        {"dhcp_end", "192.168.1.254"}, {"change_network_flag", "0"}, {"change_ip_flag", "0"},
        {"network", "192.168.1"}, {"dmz_ip", ""}, {"bs_trustedip", ""}, {"sysRIPVersion", "Disabled"},
        {"rip_direction", "Both"}, {"device_name", "R"}, {"change_network2_flag", "0"}, {"net_leng", "3"}};
    std::size_t at = 0;
    // changes must begin with '&': each pair runs from after one '&' to the next, so "&a=1&b=2"
    // yields "a=1" then "b=2". A name without '=' gets an empty value, and unknown names are
    // appended.
    while (at < changes.size()) {
      const std::size_t end = std::min(changes.find('&', at + 1), changes.size());
      const std::string pair = changes.substr(at + 1, end - at - 1);
      const std::size_t eq = pair.find('=');
      const std::string name = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
      bool found = false;
      for (auto& [n, v] : fields)
        if (n == name) v = value, found = true;
      if (!found) fields.emplace_back(name, value);
      at = end;
    }
    std::string body = "submit_flag=lan";
    for (const auto& [n, v] : fields) body += "&" + n + "=" + v;
    // Returns the status of the post.
    return post(body);
  }
};

TEST(ListRenumber, OnlyTheLeadingOctetsOfAnAddressMove) {
  struct Row {
    const char* address;
    const char* to;
    const char* from;
    const char* expected;  // "" when the address is left alone
  };
  const Row rows[] = {
      {"192.168.1.20", "10", "192", "10.168.1.20"},
      {"192.168.1.20", "10.0.0", "192.168.1", "10.0.0.20"},
      {"192.168.10.20", "10.0.0", "192.168.1", ""},  // "192.168.1" is not a whole-octet prefix here
      {"10.192.168.1", "10", "192", ""},
      {"192", "10", "192", ""},
  };
  for (const Row& row : rows) {
    const auto moved = renumbered_address(row.address, row.to, row.from);
    EXPECT_EQ(moved.value_or(""), row.expected) << row.address << " " << row.from;
  }
}

TEST_F(LanFormTest, RenumberingMovesAddressFieldsAndLeavesOtherTextAlone) {
  seed("forwarding", {"cam192.168.1 TCP 1921 1921 1921 1921 192.168.1.20 0 0", "b TCP 1 1 1 1 10.9.9.9 0 0"});
  seed("triggering", {"t 0 any192.168.1.4 TCP 1 TCP 2 2 1", "u 1 192.168.1.4 TCP 192 TCP 2 2 1"});
  seed("reservation", {"192.168.1.20 02:aa:bb:cc:dd:ee host192.168.1.20"});
  seed("block_services", {"192.168.1 TCP 1 1 0 1 192.168.1.10-192.168.1.20", "B TCP 1 1 0 0 192.168.1.3"});
  renumber_list("forwarding", "10.0.0", "192.168.1");
  renumber_list("triggering", "10.0.0", "192.168.1");
  renumber_list("reservation", "10.0.0", "192.168.1");
  renumber_list("block_services", "10.0.0", "192.168.1");
  EXPECT_EQ(rows("forwarding"),
            (Rows{"cam192.168.1 TCP 1921 1921 1921 1921 10.0.0.20 0 0", "b TCP 1 1 1 1 10.9.9.9 0 0"}));
  EXPECT_EQ(rows("triggering"), (Rows{"t 0 any192.168.1.4 TCP 1 TCP 2 2 1", "u 1 10.0.0.4 TCP 192 TCP 2 2 1"}));
  EXPECT_EQ(rows("reservation"), (Rows{"10.0.0.20 02:aa:bb:cc:dd:ee host192.168.1.20"}));
  EXPECT_EQ(rows("block_services"),
            (Rows{"192.168.1 TCP 1 1 0 1 10.0.0.10-10.0.0.20", "B TCP 1 1 0 0 10.0.0.3"}));
}

TEST_F(LanFormTest, NewSubnetRenumbersTheListsAndSendsTheBrowserToTheNewAddress) {
  seed("forwarding", {"web TCP 80 80 80 80 192.168.1.20 0 0"});
  seed("reservation", {"192.168.1.30 02:aa:bb:cc:dd:ee pc"});
  set("dmz_ipaddr", "192.168.1.40");
  // The flags, network and net_leng select renumbering from 192.168.1 to 10.0.0 together with a
  // new address.
  EXPECT_EQ(post_lan("&lan_ipaddr=10.0.0.1&lan_subnet=255.255.255.0&dhcp_start=10.0.0.2&dhcp_end=10.0.0.200"
                     "&change_network_flag=1&change_ip_flag=1&network=10.0.0&dmz_ip=10.0.0.40&net_leng=3"),
            200);
  EXPECT_EQ(setting("lan_ipaddr"), "10.0.0.1");
  EXPECT_EQ(setting("dhcp_end"), "10.0.0.200");
  // sysRIPVersion "Disabled" from the defaults stores "0".
  EXPECT_EQ(setting("rip_version"), "0");
  EXPECT_EQ(rows("forwarding"), Rows{"web TCP 80 80 80 80 10.0.0.20 0 0"});
  EXPECT_EQ(rows("reservation"), Rows{"10.0.0.30 02:aa:bb:cc:dd:ee pc"});
  EXPECT_EQ(setting("dmz_ipaddr"), "10.0.0.40");
  EXPECT_EQ(core::request().result_page, "http://10.0.0.1/welcomeok.htm");
  EXPECT_EQ(core::request().result_wait, "35");
  EXPECT_TRUE(raised(13));
  // 11 is the routes action and 16 the wireless restart, the latter raised because change_ip_flag
  // is 1.
  EXPECT_TRUE(raised(11));
  EXPECT_TRUE(raised(16));

  // Reached by the router's name, the browser keeps using the name.
  core::request().host = "orviklogin.net";
  // change_network_flag stays 0 here, so only the address and pool change.
  post_lan("&lan_ipaddr=10.0.0.2&dhcp_start=10.0.0.3&dhcp_end=10.0.0.200&lan_subnet=255.255.255.0&change_ip_flag=1");
  EXPECT_EQ(core::request().result_page, "http://orviklogin.net/welcomeok.htm");
}

TEST_F(LanFormTest, ALanThatWouldLockTheUserOutIsRefusedWithNothingStored) {
  seed("reservation", {"192.168.1.30 02:aa:bb:cc:dd:ee pc"});
  // Each is sent with change_ip_flag=1, so an accepted one would raise the wireless restart and
  // redirect.
  const char* refused[] = {
      "&lan_ipaddr=192.168.1.256",
      "&lan_ipaddr=",
      "&lan_subnet=255.0.255.0",
      "&lan_subnet=255.255.255.255",
      "&lan_ipaddr=192.168.1.0",                          // the network address
      "&lan_ipaddr=192.168.1.255",                        // the broadcast address
      "&dhcp_start=192.168.2.2",                          // pool outside the subnet
      "&dhcp_start=192.168.1.100&dhcp_end=192.168.1.50",  // pool backwards
      "&dhcp_end=192.168.1.255",
      "&dmz_ip=10.1.1.1",
      "&change_network_flag=1&network=10.0.0%3Breboot",
      "&change_network_flag=1&network=10.0",              // two octets where three are cut
      "&lan_ipaddr=192.168.1.1%0A",
  };
  for (const char* change : refused) {
    // 400 is the refusal status. Nothing is stored, the reservation list is untouched and no
    // restart is raised.
    EXPECT_EQ(post_lan(std::string("&change_ip_flag=1") + change), 400) << change;
    EXPECT_EQ(setting("lan_ipaddr"), "192.168.1.1") << change;
    EXPECT_EQ(setting("lan_netmask"), "255.255.255.0") << change;
    EXPECT_EQ(rows("reservation"), Rows{"192.168.1.30 02:aa:bb:cc:dd:ee pc"}) << change;
    EXPECT_FALSE(raised(13)) << change;
    EXPECT_FALSE(raised(16)) << change;
  }
  // With the DHCP server off the pool is not judged against the subnet.
  EXPECT_EQ(post_lan("&dhcp_mode=0&dhcp_start=172.16.0.2"), 200);
  EXPECT_EQ(setting("lan_dhcp"), "0");
}

TEST_F(LanFormTest, FieldsMissingOrTheNetworkStartedAfresh) {
  seed("forwarding", {"web TCP 80 80 80 80 192.168.1.20 0 0"});
  set("wan_endis_dmz", "1");
  set("dmz_ipaddr", "192.168.1.40");
  // Every field after lan_ipaddr is missing, so the handler returns at lan_subnet.
  post("submit_flag=lan&hid_array_num=0&dhcp_pool_tag=0&lan_ipaddr=10.0.0.1");
  EXPECT_EQ(setting("lan_ipaddr"), "192.168.1.1") << "a missing field stores nothing";

  // The fresh-start flag empties the lists and switches the DMZ off. change_ip_flag stays 0, so
  // the page is LAN_lan.htm after 30.
  EXPECT_EQ(post_lan("&change_network2_flag=1&sysRIPVersion=RIP_2M&rip_direction=Out%20only"), 200);
  EXPECT_EQ(rows("forwarding"), Rows{});
  EXPECT_EQ(setting("wan_endis_dmz"), "0");
  EXPECT_EQ(setting("dmz_ipaddr"), "");
  EXPECT_EQ(setting("rip_version"), "3");
  EXPECT_EQ(setting("rip_direction"), "2");
  EXPECT_EQ(core::request().result_page, "LAN_lan.htm");
  EXPECT_EQ(core::request().result_wait, "30");
}

TEST_F(LanFormTest, DeviceNames) {
  // "abcdefghijklmnopq" (17 letters) passes because the leading letter run can take the extra
  // letters. "R1234567890123456" has 16 characters after its letter, one more than allowed.
  const std::pair<const char*, bool> names[] = {
      {"Router1", true}, {"abcdefghijklmnopq", true}, {"1Router", false}, {"R", false},
      {"R1234567890123456", false}, {"Router%20x", false}, {"Router%3Breboot", false},
  };
  for (auto [name, accepted] : names) {
    set("Device_name", "old");
    post(std::string("submit_flag=edit_devname&new_devname=") + name);
    EXPECT_EQ(setting("Device_name") != "old", accepted) << name;
    // Action 66 stays raised only for an accepted name.
    EXPECT_EQ(raised(66), accepted) << name;
    if (accepted) {
      EXPECT_EQ(setting("netbiosname"), setting("Device_name"));
    }
  }
}

TEST_F(LanFormTest, BindingReservesTheBrowsersOwnDevice) {
  core::request().client_address = "192.168.1.7";
  set("wan_remote_mac", "02:aa:bb:cc:dd:07");
  // The first line is another address. The second is tab-separated, with an upper-case MAC and
  // extra text after the name that line_fields splits off as a fourth field.
  write("/tmp/netscan/attach_device", "192.168.1.8 02:aa:bb:cc:dd:08 x @#$&*!\n192.168.1.7\t02:AA:BB:CC:DD:07\tlaptop @#$&*!\n");
  post("submit_flag=ipmac&enable_ipmac_hid=1");
  // The stored MAC is upper-cased and the name is the scanner's third field.
  EXPECT_EQ(rows("reservation"), Rows{"192.168.1.7 02:AA:BB:CC:DD:07 laptop"});
  EXPECT_EQ(setting("ipmac_binding_on"), "1");
  // A second enable finds its own row and adds nothing.
  post("submit_flag=ipmac&enable_ipmac_hid=1");
  EXPECT_EQ(rows("reservation").size(), 1U) << "reserved once";
  // Switching off only stores "0"; the reservation stays.
  post("submit_flag=ipmac&enable_ipmac_hid=0");
  EXPECT_EQ(setting("ipmac_binding_on"), "0");
}

}  // namespace
}  // namespace orvik::apply
