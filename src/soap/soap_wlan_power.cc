#include "soap/soap_wlan_power.h"

#include <array>

namespace orvik::soap {
namespace {

// Power reductions for 100 %, 75 %, 50 % and 25 %, in half steps (twice the
// table's values, so that 10.5 stays an integer).
using Reductions = std::array<int, 4>;

constexpr Reductions kRegulated24{88, 36, 24, 12};
constexpr Reductions kRegulated5Low{88, 21, 14, 7};     // channels 36-48
constexpr Reductions kRegulated5High{88, 31, 21, 10};   // channels 52-165
constexpr Reductions kOther24{88, 21, 14, 7};
constexpr Reductions kOther5Low{88, 25, 17, 8};         // channels 36-64
constexpr Reductions kOther5High{88, 31, 21, 10};       // channels 100 and above

// The control value is (reduction + 6) * 2, the reduction in half steps.
constexpr int kControlOffset = 12;
constexpr int kStepPercent = 25;
constexpr int kLastRegulatedLowChannel = 48;
constexpr int kLastRegulatedHighChannel = 165;
constexpr int kFirstOtherHighChannel = 100;

// The 5 GHz row by channel. A channel outside the table's ranges (0 for
// automatic selection, or a gap between them) takes the low channels' row.
const Reductions& reductions_5(bool regulated, int channel) {
  if (regulated) {
    const bool high = channel > kLastRegulatedLowChannel && channel <= kLastRegulatedHighChannel;
    return high ? kRegulated5High : kRegulated5Low;
  }
  return channel >= kFirstOtherHighChannel ? kOther5High : kOther5Low;
}

}  // namespace

TransmitPower transmit_power(int percent, bool regulated, int channel_5) {
  int step = percent / kStepPercent;
  if (percent > 0 && percent % kStepPercent == 0) --step;
  const Reductions& row = channel_5 == kBand24 ? (regulated ? kRegulated24 : kOther24)
                                               : reductions_5(regulated, channel_5);
  return {kStepPercent * (step + 1), row[static_cast<std::size_t>(3 - step)] + kControlOffset};
}

bool regulated_region(std::string_view firmware_region, std::string_view country) {
  if (!firmware_region.empty() && !firmware_region.starts_with("WW")) return true;
  return country == "3" || country == "10";
}

}  // namespace orvik::soap
