/*
 * Checks that uptime_seconds reads the first number of the test root's /proc/uptime, dropping any
 * fraction.
 */
#include "template/state/state_uptime.h"

#include <gtest/gtest.h>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

TEST(Uptime, WholeSecondsFromProcUptime) {
  testing::TestRoot root;
  root.write("/proc/uptime", "12345.67 45678.90\n");
  EXPECT_EQ(uptime_seconds(), 12345);
  root.write("/proc/uptime", "86400 1\n");
  EXPECT_EQ(uptime_seconds(), 86400);
}

}  // namespace
}  // namespace orvik::template_
