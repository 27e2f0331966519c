// A link-level packet socket on one interface for one EtherType: the WAN
// probes send hand-built Ethernet frames and read the frames that come back.
// Bound to the interface's index, so frames of other interfaces never reach
// it; the copies of our own outgoing frames are passed over on receive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/unique_fd.h"

namespace orvik::platform {

class LinkSocket {
 public:
  // An unopened socket when the interface does not exist, the network may
  // not be touched (plain sandbox) or the kernel refuses; the reason goes to
  // the console.
  LinkSocket(std::string_view ifname, std::uint16_t ethertype);

  bool ok() const { return fd_.ok(); }
  int index() const { return index_; }

  // Sends one whole frame (destination MAC first); false unless all of it
  // went out.
  bool send(std::span<const std::uint8_t> frame);

  // Waits up to `timeout_ms` for one incoming frame of the interface and
  // copies at most buffer.size() bytes of it. Returns the frame's whole
  // length (which may exceed what was copied), 0 when the time ran out, -1
  // on an error.
  long receive(std::span<std::uint8_t> buffer, int timeout_ms);

 private:
  UniqueFd fd_;
  int index_ = 0;
  std::uint16_t ethertype_ = 0;
};

}  // namespace orvik::platform
