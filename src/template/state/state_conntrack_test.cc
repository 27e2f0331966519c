/*
 * Checks the port-in-use test in two ways: a table of scan texts run through port_in_use_in_scan,
 * and port_in_use_by_other reading the scan file inside a TestRoot, first before the file exists
 * and then after it is written.
 */
#include "template/state/state_conntrack.h"

#include <gtest/gtest.h>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

TEST(PortInUse, ScanLines) {
  struct Case {
    const char* name;
    std::string_view scan, protocol;
    int low, high;
    std::string_view address;
    bool in_use;
  };
  // The cases fix the matching rules. The protocol is compared without case. The address must
  // equal the whole third field, so a longer address or a trailing blank counts as another host.
  // Both range ends are included. A port with trailing letters never matches.
  const Case cases[] = {
      {"other host in range", "tcp 8080 192.168.1.5\n", "TCP", 8000, 8100, "192.168.1.9", true},
      {"own address never counts", "tcp 8080 192.168.1.9\n", "TCP", 8000, 8100, "192.168.1.9",
       false},
      {"own address as the last line without a line end", "udp 53 192.168.1.9", "UDP", 53, 53,
       "192.168.1.9", false},
      {"a longer address is another host", "tcp 8080 192.168.1.99\n", "tcp", 8080, 8080,
       "192.168.1.9", true},
      {"text after the address makes it another one", "tcp 8080 192.168.1.9 \n", "tcp", 8080, 8080,
       "192.168.1.9", true},
      {"range ends are included", "tcp 8000 10.0.0.1\ntcp 8100 10.0.0.2\n", "tcp", 8100, 8200,
       "10.0.0.1", true},
      {"port out of range", "tcp 7999 10.0.0.1\n", "tcp", 8000, 8100, "10.0.0.2", false},
      {"other protocol", "udp 8080 10.0.0.1\n", "TCP", 8000, 8100, "10.0.0.2", false},
      {"TCP/UDP takes either", "udp 8080 10.0.0.1\n", "TCP/UDP", 8000, 8100, "10.0.0.2", true},
      {"first counting line after others", "tcp 80 10.0.0.2\nudp 9000 10.0.0.3\n", "udp", 9000,
       9000, "10.0.0.2", true},
      {"port that is not a number", "tcp 80x 10.0.0.1\n", "tcp", 0, 65535, "10.0.0.2", false},
      {"empty scan", "", "tcp", 0, 65535, "10.0.0.2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(port_in_use_in_scan(c.scan, c.protocol, c.low, c.high, c.address), c.in_use);
  }
}

TEST(PortInUse, ReadsTheScanFile) {
  testing::TestRoot root;
  EXPECT_FALSE(port_in_use_by_other("TCP", 80, 80, "10.0.0.1"));
  root.write("/proc/net/ip_conntrack_scan", "TCP 80 10.0.0.7\n");
  EXPECT_TRUE(port_in_use_by_other("TCP", 80, 80, "10.0.0.1"));
  EXPECT_FALSE(port_in_use_by_other("TCP", 80, 80, "10.0.0.7"));
}

}  // namespace
}  // namespace orvik::template_
