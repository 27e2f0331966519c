// Which administrator logins collide with the recorded holder.
#include "auth/collision.h"

#include <gtest/gtest.h>

namespace orvik::auth {
namespace {

const LanNetwork kLan{"192.168.1.1", "255.255.255.0"};

TEST(Collision, ComparisonByAddressFamilyAndLan) {
  struct Case {
    const char* client;
    const char* holder;
    Comparison how;
  };
  const Case cases[] = {
      {"fe80::2", "2001:db8::3", Comparison::by_machine},
      {"192.168.1.2", "192.168.1.3", Comparison::by_machine},
      {"fe80::2", "192.168.1.3", Comparison::by_machine},
      {"192.168.1.2", "fe80::2", Comparison::by_machine},
      {"192.168.1.2", "203.0.113.9", Comparison::by_address_across_interfaces},
      {"203.0.113.9", "192.168.1.2", Comparison::by_address_across_interfaces},
      {"fe80::2", "203.0.113.9", Comparison::by_address_across_interfaces},
      {"203.0.113.9", "198.51.100.7", Comparison::by_address_on_one_interface},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_comparison(c.client, c.holder, kLan), c.how) << c.client << " " << c.holder;
  }
  EXPECT_TRUE(in_lan("192.168.1.200", kLan));
  EXPECT_FALSE(in_lan("192.168.2.1", kLan));
  EXPECT_FALSE(in_lan("::ffff:192.168.1.2", kLan));
  EXPECT_FALSE(in_lan("", kLan));
}

TEST(Collision, ByMachineInTheLanByAddressOutside) {
  struct Case {
    LoginPeer client;
    LoginPeer holder;
    bool collide;
  };
  const Case cases[] = {
      // Another machine behind the bridge.
      {{"192.168.1.3", "02:00:00:00:00:03", "br0"},
       {"192.168.1.2", "02:00:00:00:00:02", "br0"},
       true},
      // The holder's machine under a new address.
      {{"192.168.1.3", "02:00:00:00:00:02", "br0"},
       {"192.168.1.2", "02:00:00:00:00:02", "br0"},
       false},
      // No recorded MAC, or no session at all.
      {{"192.168.1.3", "02:00:00:00:00:03", "br0"}, {"192.168.1.2", "", "br0"}, false},
      {{"192.168.1.3", "02:00:00:00:00:03", "br0"}, {"", "", ""}, false},
      // A remote client while a LAN client holds the session.
      {{"203.0.113.9", "", ""}, {"192.168.1.2", "02:00:00:00:00:02", "br0"}, true},
      // Two remote clients through the same interface.
      {{"203.0.113.9", "", "eth0"}, {"198.51.100.7", "", "eth0"}, true},
      {{"203.0.113.9", "", "eth0"}, {"203.0.113.9", "", "eth0"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sessions_collide(c.client, c.holder, kLan), c.collide)
        << c.client.address << " vs " << c.holder.address;
  }
}

}  // namespace
}  // namespace orvik::auth
