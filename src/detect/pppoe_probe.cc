#include "detect/pppoe_probe.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "detect/detection_codes.h"
#include "detect/pppoe_packet.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/interface_control.h"
#include "platform/link_socket.h"

namespace orvik::detect {
namespace {

using platform::console;
using platform::console_printf;

constexpr int kPadiAttempts = 3;
constexpr int kPadrAttempts = 2;
constexpr int kWaitsPerAttempt = 5;
constexpr int kWaitMs = 2000;
constexpr unsigned kPauseSeconds = 2;
// One PADR attempt never lasts longer than its five waits, however many
// frames that do not count as a wait keep arriving.
constexpr double kPadrAttemptSeconds = 10.0;

enum DiscoveryState { kPadiSent = 0, kPadoAccepted = 1, kPadrSent = 2, kPadsAccepted = 3 };

using Buffer = std::array<std::uint8_t, kFrameMax>;

void tell(const Notes& notes) {
  for (const std::string& line : notes) console(line);
}

void tell_no_mac() {
  console_printf("Can't get %.*s mac.", static_cast<int>(kWanInterface.size()), kWanInterface.data());
}

void tell_state(int state) { console_printf("discoveryState = %d", state); }

// The frame as far as it was copied: a longer one is judged by its first
// kFrameMax bytes, and its announced payload then cannot be complete.
std::span<const std::uint8_t> received(const Buffer& buffer, long length) {
  const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(length), buffer.size());
  return std::span<const std::uint8_t>(buffer.data(), copied);
}

// The console has always called the cookie a "relay-ID"; both lines stay
// as operators know them.
void tell_copied_tags(const PadoOffer& offer) {
  if (!offer.cookie.empty()) console("add relay-ID tag");
  if (!offer.relay.empty()) console("add relayID tag");
}

void send_failed(const char* what) { console_printf("PPPoE %s send failed: %s", what, std::strerror(errno)); }

void receive_failed() { console_printf("PPPoE receive failed: %s", std::strerror(errno)); }

enum class Outcome { kDone, kNothing, kFailed };

// PADI stage: up to three broadcasts, each followed by five waits; the first
// acceptable PADO ends it.
Outcome find_concentrator(platform::LinkSocket& socket, const MacBytes& own, std::uint32_t host_uniq,
                          PadoOffer& accepted) {
  const Frame padi = build_padi(own, host_uniq);
  Buffer buffer;
  for (int attempt = 0; attempt < kPadiAttempts; ++attempt) {
    if (!socket.send(padi)) {
      send_failed("PADI");
      return Outcome::kFailed;
    }
    for (int wait = 0; wait < kWaitsPerAttempt; ++wait) {
      long n = socket.receive(buffer, kWaitMs);
      if (n < 0) {
        receive_failed();
        return Outcome::kFailed;
      }
      if (n == 0) continue;
      PadoOffer offer = examine_pado(received(buffer, n), own, host_uniq);
      tell(offer.notes);
      if (pado_acceptable(offer)) {
        accepted = std::move(offer);
        platform::sleep_seconds(kPauseSeconds);
        return Outcome::kDone;
      }
    }
    platform::sleep_seconds(kPauseSeconds);
  }
  return Outcome::kNothing;
}

// PADR stage: up to two requests, each followed by five waits within its
// deadline; a PADS for us ends it with the session id.
Outcome request_session(platform::LinkSocket& socket, const MacBytes& own, std::uint32_t host_uniq,
                        const PadoOffer& offer, std::uint16_t& session) {
  console("init PADR packet");
  console("add service-name tag");
  console_printf("line = %d", kNoteLineBuild);
  console("add host unique tag");
  tell_copied_tags(offer);
  const Frame padr = build_padr(own, offer, host_uniq);
  console_printf("init_PADR packet size = %d", static_cast<int>(padr.size()));
  Buffer buffer;
  for (int attempt = 0; attempt < kPadrAttempts; ++attempt) {
    const bool sent = socket.send(padr);
    console_printf("plen = %d, actual send PADR length = %d", static_cast<int>(padr.size()),
                   sent ? static_cast<int>(padr.size()) : -1);
    if (!sent) {
      send_failed("PADR");
      return Outcome::kFailed;
    }
    const double deadline = platform::monotonic_seconds() + kPadrAttemptSeconds;
    for (int waits = 0; waits < kWaitsPerAttempt;) {
      const double left = deadline - platform::monotonic_seconds();
      if (left <= 0) break;
      long n = socket.receive(buffer, std::min(kWaitMs, static_cast<int>(left * 1000.0) + 1));
      if (n < 0) {
        receive_failed();
        return Outcome::kFailed;
      }
      if (n == 0) {
        ++waits;
        continue;
      }
      console_printf("line = %d, recv len=%d", kNoteLineReceived, static_cast<int>(n));
      PadsVerdict verdict = judge_padr_reply(received(buffer, n), own, host_uniq);
      tell(verdict.notes);
      if (verdict.reply == PadrReply::kSession) {
        session = verdict.session;
        return Outcome::kDone;
      }
      if (verdict.reply == PadrReply::kWaitUsed) ++waits;
    }
  }
  return Outcome::kNothing;
}

}  // namespace

int probe_pppoe() {
  const std::uint32_t host_uniq = static_cast<std::uint32_t>(::getpid());
  platform::LinkSocket socket(kWanInterface, kEtherTypeDiscovery);
  if (!socket.ok()) {
    // Without the interface (or in a sandbox that may not touch the network)
    // there is no index to bind to and no MAC to read.
    if (socket.index() <= 0) tell_no_mac();
    else console("PPPoE socket failed.");
    return 0;
  }
  auto own = platform::interface_hw_address(kWanInterface);
  if (!own) {
    tell_no_mac();
    return 0;
  }

  PadoOffer offer;
  Outcome found = find_concentrator(socket, *own, host_uniq, offer);
  if (found == Outcome::kFailed) return 0;
  const int state = found == Outcome::kDone ? kPadoAccepted : kPadiSent;
  tell_state(state);
  if (state != kPadoAccepted) {
    console("close fd due to status error");
    return 0;
  }

  std::uint16_t session = 0;
  Outcome confirmed = request_session(socket, *own, host_uniq, offer, session);
  if (confirmed == Outcome::kFailed) return 0;
  tell_state(confirmed == Outcome::kDone ? kPadsAccepted : kPadrSent);
  if (confirmed != Outcome::kDone) return 0;

  // Close the session the concentrator opened for us; with id 0 it opened none.
  if (session != 0) {
    console("add host unique tag");
    tell_copied_tags(offer);
    const Frame padt = build_padt(*own, offer, session, host_uniq);
    console_printf("init_PADT packet size = %d", static_cast<int>(padt.size()));
    if (!socket.send(padt)) {
      send_failed("PADT");
      return 0;
    }
  }
  return 1;
}

}  // namespace orvik::detect
