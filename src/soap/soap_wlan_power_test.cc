/*
 * Checks transmit_power and regulated_region against worked cases. Each power case gives the
 * percent, the region flag and the channel, with the expected scale and control value; the region
 * cases pair a firmware region with a stored region.
 */
#include "soap/soap_wlan_power.h"

#include <gtest/gtest.h>

namespace orvik::soap {
namespace {

// The boundaries show the rounding: 76 goes up to the 100 step, 75 stays at 75, and 0 falls to 25.
// Control is the row entry plus 12, so regulated 2.4 GHz at 75 gives 36 + 12 = 48.
TEST(WlanPower, ScaleAndControlByPercentRegionAndChannel) {
  struct Case {
    int percent;
    bool regulated;
    int channel;  // kBand24 for the 2.4 GHz radio
    int scale, control;
  } cases[] = {
      {100, true, kBand24, 100, 100}, {76, true, kBand24, 100, 100},
      {75, true, kBand24, 75, 48},    {51, true, kBand24, 75, 48},
      {50, true, kBand24, 50, 36},    {26, true, kBand24, 50, 36},
      {25, true, kBand24, 25, 24},    {0, true, kBand24, 25, 24},
      {75, false, kBand24, 75, 33},   {25, false, kBand24, 25, 19},
      {75, true, 36, 75, 33},         {75, true, 48, 75, 33},
      {75, true, 52, 75, 43},         {25, true, 165, 25, 22},
      {75, false, 64, 75, 37},        {50, false, 36, 50, 29},
      {25, false, 36, 25, 20},        {75, false, 100, 75, 43},
      {50, false, 149, 50, 33},       {100, false, 149, 100, 100},
      // Automatic selection: the low channels' row.
      {75, true, 0, 75, 33},          {75, false, 0, 75, 37},
  };
  for (const Case& c : cases) {
    const TransmitPower p = transmit_power(c.percent, c.regulated, c.channel);
    EXPECT_EQ(p.scale, c.scale) << c.percent << "% channel " << c.channel;
    EXPECT_EQ(p.control, c.control) << c.percent << "% channel " << c.channel << (c.regulated ? " regulated" : "");
  }
}

// "WW2" counts as a WW region because only the prefix is checked, and the stored region must equal
// "3" or "10" exactly, so "30" is not regulated.
TEST(WlanPower, RegulatedRegions) {
  EXPECT_TRUE(regulated_region("US", "4"));
  EXPECT_TRUE(regulated_region("", "3"));
  EXPECT_TRUE(regulated_region("WW", "10"));
  EXPECT_FALSE(regulated_region("WW", "4"));
  EXPECT_FALSE(regulated_region("WW2", "4"));
  EXPECT_FALSE(regulated_region("", "30"));
}

}  // namespace
}  // namespace orvik::soap
