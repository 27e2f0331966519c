/*
 * Tests the interface readers against a TestRoot interface list, and set_interface against the
 * journal of commands it runs. One test uses a device simulator that fails every command.
 */
#include "template/state/state_interfaces.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::TestRoot;

// Expected values are also built with inet_pton, so the comparisons are in network order on any
// host.
std::uint32_t be(const char* dotted) {
  in_addr a{};
  EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1);
  return a.s_addr;
}

TEST(InterfaceQueries, AddressesInNetworkOrder) {
  TestRoot root;
  // br0 has every field, brwan only a MAC, and ppp0 no line at all, which covers the full, partial
  // and missing cases.
  root.interfaces(
      "# LAN and WAN\n"
      "br0 ipv4=192.168.1.1 netmask=255.255.255.0 mac=02:0a:bc:00:00:01\n"
      "brwan mac=02:0a:bc:00:00:02\n");
  EXPECT_EQ(interface_address(kLanInterface), be("192.168.1.1"));
  EXPECT_EQ(interface_netmask(kLanInterface), be("255.255.255.0"));
  EXPECT_EQ(interface_address_text(kLanInterface), "192.168.1.1");
  EXPECT_EQ(interface_mac(kLanInterface), "02:0A:BC:00:00:01");

  // An interface without an address, and one that does not exist.
  EXPECT_EQ(interface_address(kWanInterface), 0u);
  EXPECT_EQ(interface_address_text(kWanInterface), "");
  EXPECT_EQ(interface_address(kPppInterface), 0u);
  EXPECT_EQ(interface_netmask(kPppInterface), 0u);
  EXPECT_EQ(interface_mac(kPppInterface), "");
  // The peer comes only from the kernel, which is never asked in the sandbox, so the value is 0
  // here.
  EXPECT_EQ(interface_peer_address(kPppInterface), 0u);
}

TEST(SetInterface, StepsAreRecordedAndBadAddressesRefused) {
  struct Case {
    const char* name;
    InterfaceMode mode;
    std::string_view address, mask;
    bool ok;
    std::string_view journal;
  };
  const Case cases[] = {
      {"up with address and mask", InterfaceMode::kUp, "10.0.0.1", "255.0.0.0", true,
       "argv\t/sbin/ifconfig\tbrwan\tup\n"
       "argv\t/sbin/ifconfig\tbrwan\t10.0.0.1\n"
       "argv\t/sbin/ifconfig\tbrwan\tnetmask\t255.0.0.0\n"},
      {"down only", InterfaceMode::kDown, "", "", true, "argv\t/sbin/ifconfig\tbrwan\tdown\n"},
      {"flags kept, nothing to do", InterfaceMode::kKeep, "", "", true, ""},
      {"address 0.0.0.0 clears it", InterfaceMode::kKeep, "0.0.0.0", "", true,
       "argv\t/sbin/ifconfig\tbrwan\t0.0.0.0\n"},
      {"not an address: stops before running it", InterfaceMode::kUp, "10.0.0.1;reboot",
       "255.0.0.0", false, "argv\t/sbin/ifconfig\tbrwan\tup\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRoot root;
    EXPECT_EQ(set_interface(kWanInterface, c.mode, c.address, c.mask), c.ok);
    EXPECT_EQ(root.journal(), c.journal);
  }
}

TEST(SetInterface, FailedStepEndsTheChange) {
  TestRoot root;
  // The simulator script exits 1 for every command, so the up step fails and the address step is
  // never run.
  root.write("/sim/device", "#!/bin/sh\nexit 1\n");
  std::filesystem::permissions(root.host("/sim/device"), std::filesystem::perms::owner_all);
  EXPECT_FALSE(set_interface(kWanInterface, InterfaceMode::kUp, "10.0.0.1", ""));
  EXPECT_EQ(root.journal(), "argv\t/sbin/ifconfig\tbrwan\tup\n");
}

}  // namespace
}  // namespace orvik::template_
