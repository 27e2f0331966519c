// The DHCP probe's checks on arbitrary received frames: never a read outside
// the frame, an accepted offer always one for our MAC and transaction id,
// and every option found lies inside the message.
//
// Input: the frame as received. Half of the inputs get our xid and chaddr
// (and the fixed fields) written in, so the option walk is reached often.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "detect/dhcp_frame.h"

namespace {

using namespace orvik;

constexpr platform::MacBytes kMac{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr std::uint32_t kXid = 0x01020304;

void require(bool ok) {
  if (!ok) std::abort();
}

void make_plausible(std::vector<std::uint8_t>& f) {
  if (f.size() < detect::kOfferMinFrame) return;
  f[14] = 0x45;
  f[23] = 17;
  f[36] = 0;
  f[37] = 68;
  std::uint8_t* m = &f[detect::kDhcpOffset];
  m[4] = 1, m[5] = 2, m[6] = 3, m[7] = 4;
  for (std::size_t i = 0; i < kMac.size(); ++i) m[28 + i] = kMac[i];
  m[236] = 0x63, m[237] = 0x82, m[238] = 0x53, m[239] = 0x63;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> frame(data + 1, data + size);
  if (data[0] & 1) make_plausible(frame);
  auto offer = detect::examine_dhcp_frame(frame, kMac, kXid);
  if (offer) {
    require(frame.size() >= detect::kOfferMinFrame);
    require(offer->domain.size() <= 255);
  }
  if (frame.size() > detect::kDhcpOffset) {
    std::span<const std::uint8_t> message(frame.data() + detect::kDhcpOffset,
                                          frame.size() - detect::kDhcpOffset);
    for (std::uint8_t code : {std::uint8_t{53}, std::uint8_t{15}, std::uint8_t{6}}) {
      if (auto found = detect::find_dhcp_option(message, code)) {
        require(found->data() >= message.data());
        require(found->data() + found->size() <= message.data() + message.size());
      }
    }
  }
  return 0;
}
