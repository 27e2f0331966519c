// The namespace pair itself: the probes may only ever see the veth pair the
// test made, never the machine's interfaces, and nothing of it outlives the
// test.
#include <net/if.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "detect/netns_fixture.h"
#include "platform/interface_control.h"
#include "platform/real_network.h"

namespace orvik::test {
namespace {

// 1 when the child sees exactly lo and brwan, brwan with the device MAC, and
// the gate lets it touch them.
int device_side_is_the_pair_only() {
  std::set<std::string> names;
  if (struct if_nameindex* list = ::if_nameindex()) {
    for (struct if_nameindex* i = list; i->if_index != 0; ++i) names.insert(i->if_name);
    ::if_freenameindex(list);
  }
  if (names != std::set<std::string>{"lo", std::string(kDeviceInterface)}) return 2;
  if (!platform::real_network()) return 3;
  auto mac = platform::interface_hw_address(kDeviceInterface);
  const platform::MacBytes expected{0x02, 0, 0, 0, 0x0a, 0x01};
  if (!mac || *mac != expected) return 4;
  return 1;
}

TEST_F(NetnsTest, DeviceChildSeesOnlyBrwanAndMayUseIt) {
  EXPECT_EQ(net().run_in_device(device_side_is_the_pair_only), 1);
  // The test process stays in the machine's namespace: the same root does
  // not let it near the network.
  ::setenv("ORVIK_ROOT", net().root().root().c_str(), 1);
  EXPECT_FALSE(platform::real_network());
  EXPECT_EQ(platform::interface_index("lo"), 0);
}

TEST_F(NetnsTest, PeerRunsOnIspSideAndIsStoppedWithItsChildren) {
  ASSERT_TRUE(net().add_isp_address("10.0.0.138/24"));
  PeerProcess once = net().start_peer("show", {"ip", "-br", "addr", "show", "dev", std::string(kIspInterface)});
  EXPECT_EQ(once.wait_exit(10), 0);
  EXPECT_NE(once.log().find("10.0.0.138/24"), std::string::npos) << once.log();

  // A peer that forks keeps running until stopped; stopping takes its child too.
  const std::string marker = net().work_dir() + "/child-alive";
  PeerProcess parent = net().start_peer(
      "sleeper", {"sh", "-c", "(while :; do touch " + marker + "; sleep 0.1; done) & wait"});
  for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i) ::usleep(20000);
  ASSERT_TRUE(parent.running());
  parent.stop();
  std::filesystem::remove(marker);
  ::usleep(300000);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(NetnsPairTeardown, LeavesNoNamespaceOrRootBehind) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
  std::string dev, isp, root, work;
  {
    NetnsPair pair;
    if (pair.device_namespace().empty()) GTEST_SKIP() << pair.error();
    ASSERT_TRUE(pair.ok()) << pair.error();
    dev = pair.device_namespace();
    isp = pair.isp_namespace();
    root = pair.root().root();
    work = pair.work_dir();
    ASSERT_TRUE(std::filesystem::exists("/run/netns/" + dev));
  }
  EXPECT_FALSE(std::filesystem::exists("/run/netns/" + dev));
  EXPECT_FALSE(std::filesystem::exists("/run/netns/" + isp));
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_FALSE(std::filesystem::exists(work));
}

}  // namespace
}  // namespace orvik::test
