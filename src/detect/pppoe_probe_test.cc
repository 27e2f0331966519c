// The probe in a sandbox that may not touch the network: `make run` and the
// request tests start detections there, and not one frame may leave. The
// probe itself against real peers is in tests/detect/.
#include "detect/pppoe_probe.h"

#include <gtest/gtest.h>

#include "platform/sandbox_fixture_test.h"

namespace orvik::detect {
namespace {

TEST(PppoeProbeSandbox, EndsAtOnceWithNothingFoundUnlessInANamespaceOfItsOwn) {
  // Without sim/real-network, and with it but in the machine's own
  // namespace (where this test runs): no socket, no interface, result 0.
  for (bool real_network_file : {false, true}) {
    platform::testing::TempRoot root;
    if (real_network_file) root.write("/sim/real-network", "");
    EXPECT_EQ(probe_pppoe(), 0) << real_network_file;
    EXPECT_EQ(root.read("/dev/console"), "Can't get brwan mac.\n") << real_network_file;
  }
}

}  // namespace
}  // namespace orvik::detect
