/*
 * Checks the byte layout of the PPTP start request and which replies pptp_reply_counts accepts.
 */
#include "detect/pptp_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik::detect {
namespace {

TEST(PptpRequest, StartControlConnectionRequestLayout) {
  const PptpRequest r = build_pptp_start_request();
  // Length 0,156; control message 0,1; magic cookie; request type 0,1; reserved; version 1,0;
  // reserved; framing 3; bearer 3; reserved; firmware 1.
  EXPECT_EQ(std::vector<std::uint8_t>(r.begin(), r.begin() + 28),
            (std::vector<std::uint8_t>{0, 156, 0, 1, 0x1a, 0x2b, 0x3c, 0x4d, 0, 1, 0, 0, 1, 0,
                                       0, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 1}));
  // The field's zero fill ends the string; the checks on r[91] and r[155] are the last bytes of
  // the two 64-byte fields.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[28])), "ZT640");
  EXPECT_EQ(r[28 + 63], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[92])), "TARVONE");
  EXPECT_EQ(r[155], 0);
}

TEST(PptpReply, OnlyAWholeStartReplyCounts) {
  // Replies shorter than 10 bytes stay all zeros; r[3] is the low byte of the message type at
  // offset 2.
  auto reply = [](std::size_t size, std::uint8_t control_type, std::uint8_t cookie_byte = 0x4d) {
    std::vector<std::uint8_t> r(size, 0);
    if (size >= 10) {
      r[0] = 0, r[1] = 156, r[3] = 1;
      r[4] = 0x1a, r[5] = 0x2b, r[6] = 0x3c, r[7] = cookie_byte;
      r[9] = control_type;
    }
    return r;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool counts;
  };
  const std::vector<Case> cases{
      {"start reply", reply(156, 2), true},
      {"longer read", reply(300, 2), true},
      {"request echoed back", reply(156, 1), false},
      {"short reply", reply(155, 2), false},
      {"wrong cookie", reply(156, 2, 0x4e), false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(pptp_reply_counts(c.bytes), c.counts) << c.name;
  auto management = reply(156, 2);
  // Sets message type 2 while the length, cookie and reply type stay valid, so only the type check
  // can reject it.
  management[3] = 2;  // a management message, not control
  EXPECT_FALSE(pptp_reply_counts(management));
}

}  // namespace
}  // namespace orvik::detect
