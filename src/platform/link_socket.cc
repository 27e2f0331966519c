/*
 * Wraps an AF_PACKET raw socket bound to one interface index for one EtherType. The constructor
 * leaves fd_ empty on any failure, and send and receive both return at once unless ok(). send
 * takes the destination from the frame's first six bytes. receive polls against a single deadline
 * and passes over frames the socket reports as outgoing or from another index.
 */
#include "platform/link_socket.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/interface_control.h"

namespace orvik::platform {

LinkSocket::LinkSocket(std::string_view ifname, std::uint16_t ethertype) : ethertype_(ethertype) {
  index_ = interface_index(ifname);
  // Index 0 stands for no interface or no permission; returning here leaves fd_ unopened, so ok()
  // is false.
  if (index_ <= 0) return;
  // The local UniqueFd closes the descriptor on each early return; fd_ receives it only after bind
  // succeeds.
  UniqueFd fd(::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ethertype)));
  if (!fd.ok()) {
    console_printf("socket: %s", std::strerror(errno));
    return;
  }
  int on = 1;
  if (::setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    console_printf("setsockopt: %s", std::strerror(errno));
    return;
  }
  sockaddr_ll at{};
  at.sll_family = AF_PACKET;
  // The EtherType is put in network byte order: 0x0806 is sent as the bytes 08 06.
  at.sll_protocol = htons(ethertype);
  at.sll_ifindex = index_;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    console_printf("bind: %s", std::strerror(errno));
    return;
  }
  fd_ = std::move(fd);
}

bool LinkSocket::send(std::span<const std::uint8_t> frame) {
  // A frame shorter than six bytes has no destination address to read.
  if (!ok() || frame.size() < ETH_ALEN) return false;
  sockaddr_ll to{};
  to.sll_family = AF_PACKET;
  to.sll_protocol = htons(ethertype_);
  to.sll_ifindex = index_;
  to.sll_halen = ETH_ALEN;
  std::memcpy(to.sll_addr, frame.data(), ETH_ALEN);
  ssize_t n = ::sendto(fd_.get(), frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to),
                       sizeof to);
  // A partial send counts as failure.
  return n == static_cast<ssize_t>(frame.size());
}

long LinkSocket::receive(std::span<std::uint8_t> buffer, int timeout_ms) {
  if (!ok()) return -1;
  // The deadline is fixed once, so EINTR and skipped frames do not lengthen the wait.
  const double deadline = monotonic_seconds() + timeout_ms / 1000.0;
  for (;;) {
    const double left = deadline - monotonic_seconds();
    pollfd p{fd_.get(), POLLIN, 0};
    // Remaining time in milliseconds, plus one so that truncation does not wake poll just before
    // the deadline: 0.0025 s left gives 2 + 1 = 3 ms. Past the deadline the timeout is 0.
    int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left * 1000.0) + 1 : 0);
    if (ready < 0 && errno == EINTR) continue;
    // poll's 0 (timed out) or -1 (error) is passed back as it is.
    if (ready <= 0) return ready;
    sockaddr_ll from{};
    socklen_t from_len = sizeof from;
    // MSG_TRUNC: the frame's real length, so a short copy is never taken
    // for a short frame.
    ssize_t n = ::recvfrom(fd_.get(), buffer.data(), buffer.size(), MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Our own frame or another interface's: wait on for the time left.
    if (from.sll_pkttype == PACKET_OUTGOING || from.sll_ifindex != index_) {
      if (monotonic_seconds() >= deadline) return 0;
      continue;
    }
    // Because of MSG_TRUNC, n can exceed buffer.size().
    return static_cast<long>(n);
  }
}

}  // namespace orvik::platform
