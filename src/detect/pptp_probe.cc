#include "detect/pptp_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>

#include "detect/detection_codes.h"
#include "detect/probe_identity.h"
#include "detect/wire_bytes.h"
#include "platform/interface_control.h"
#include "platform/real_network.h"
#include "platform/unique_fd.h"

namespace orvik::detect {
namespace {

constexpr std::string_view kProbeAddress = "10.0.0.140";
constexpr std::string_view kProbeMask = "255.255.255.0";
constexpr std::string_view kNoAddress = "0.0.0.0";
constexpr std::string_view kServerAddress = "10.0.0.138";
constexpr std::uint16_t kPptpPort = 1723;
constexpr std::uint32_t kMagicCookie = 0x1A2B3C4D;
constexpr std::uint16_t kControlMessage = 1;
constexpr std::uint16_t kStartRequest = 1;
constexpr std::uint16_t kStartReply = 2;
constexpr std::size_t kNameFieldSize = 64;

// Bounds each blocking send and receive on the socket to kPptpTimeoutSeconds; if either option
// fails, the socket is not used.
bool set_timeouts(int fd) {
  timeval tv{kPptpTimeoutSeconds, 0};
  return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 &&
         ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

platform::UniqueFd connect_to_server() {
  platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // An empty UniqueFd stands for any failure: socket, timeouts or connect.
  if (!fd.ok() || !set_timeouts(fd.get())) return platform::UniqueFd();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kPptpPort);
  ::inet_pton(AF_INET, std::string(kServerAddress).c_str(), &to.sin_addr);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return platform::UniqueFd();
  return fd;
}

bool one_exchange(int fd, const PptpRequest& request) {
  // MSG_NOSIGNAL makes send to a peer that has closed return an error instead of raising SIGPIPE
  // in the probe's process.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) return false;
  pollfd p{fd, POLLIN, 0};
  // Waits up to 3000 ms; a timeout (0) and an error (negative) both fail the exchange.
  if (::poll(&p, 1, kPptpTimeoutSeconds * 1000) <= 0) return false;
  std::array<std::uint8_t, kPptpReadMax> reply;
  ssize_t n = ::recv(fd, reply.data(), reply.size(), 0);
  // Only the bytes of this one recv are judged, so they must hold a whole 156-byte message.
  return n > 0 && pptp_reply_counts(std::span(reply.data(), static_cast<std::size_t>(n)));
}

}  // namespace

// Fields are big-endian at fixed offsets: length at 0, message type 1 at 2, magic cookie at 4,
// control type 1 at 8, then version, framing, bearer and firmware. r{} zero-fills the rest, so the
// 64-byte name fields at 28 and 92 are NUL-padded.
PptpRequest build_pptp_start_request() {
  PptpRequest r{};
  put16(&r[0], kPptpRequestSize);
  put16(&r[2], kControlMessage);
  put32(&r[4], kMagicCookie);
  put16(&r[8], kStartRequest);
  put16(&r[12], 0x0100);  // protocol version 1.0
  put32(&r[16], 3);       // framing: synchronous and asynchronous
  put32(&r[20], 3);       // bearer: analogue and digital
  put16(&r[26], 1);       // firmware revision
  // At most 64 bytes are copied, so a longer name is cut to the field with no terminating NUL.
  std::copy_n(kProbeModelName.begin(), std::min(kProbeModelName.size(), kNameFieldSize), &r[28]);
  std::copy_n(kProbePptpVendor.begin(), std::min(kProbePptpVendor.size(), kNameFieldSize), &r[92]);
  return r;
}

bool pptp_reply_counts(std::span<const std::uint8_t> reply) {
  // The size is checked first so that offsets 2, 4 and 8 are in range; a longer read also passes.
  if (reply.size() < kPptpRequestSize) return false;
  return get32(reply, 4) == kMagicCookie && get16(reply, 2) == kControlMessage &&
         get16(reply, 8) == kStartReply;
}

bool probe_pptp() {
  // The connection goes out through the WAN port only when the network may
  // be touched; in the plain sandbox it would reach the host's.
  if (!platform::real_network()) return false;
  if (!platform::interface_set_ipv4(kWanInterface, kProbeAddress, kProbeMask)) return false;
  platform::UniqueFd fd = connect_to_server();
  if (!fd.ok()) {
    // Removes the address set above before reporting failure.
    platform::interface_set_ipv4(kWanInterface, kNoAddress, kNoAddress);
    return false;
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
  const PptpRequest request = build_pptp_start_request();
  bool answered = false;
  // Every attempt runs even after an answer; the result is true if any one counted.
  for (int attempt = 0; attempt < kPptpAttempts; ++attempt) {
    if (one_exchange(fd.get(), request)) answered = true;
  }
  return answered;
}

}  // namespace orvik::detect
