// PPPoE discovery frames from a hostile line: never crash, never read past
// the frame, and an offer is only ever taken with tags copied from inside its
// payload and small enough for our own PADR and PADT.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "detect/pppoe_packet.h"

namespace {

using namespace orvik::detect;

constexpr MacBytes kOwn{0x02, 0, 0, 0, 0x0a, 0x01};
constexpr std::uint32_t kUniq = 0x01020304;

void require(bool ok) {
  if (!ok) std::abort();
}

bool inside(std::span<const std::uint8_t> whole, const Frame& part) {
  if (part.empty()) return true;
  for (std::size_t at = 0; at + part.size() <= whole.size(); ++at)
    if (std::memcmp(whole.data() + at, part.data(), part.size()) == 0) return true;
  return false;
}

void require_tag_copy(const Frame& copy, std::uint16_t type, std::span<const std::uint8_t> payload) {
  if (copy.empty()) return;
  require(copy.size() >= kTagHeaderSize);
  require((copy[0] << 8 | copy[1]) == type);
  require(static_cast<std::size_t>(copy[2] << 8 | copy[3]) + kTagHeaderSize == copy.size());
  require(inside(payload, copy));
}

void require_notes_are_lines(const Notes& notes) {
  for (const std::string& n : notes) require(n.find('\n') == std::string::npos && n.find('\r') == std::string::npos);
}

void require_frame(const Frame& f) {
  require(f.size() >= kDiscoveryHeaderSize && f.size() <= kFrameMax);
  require(static_cast<std::size_t>(f[18] << 8 | f[19]) + kDiscoveryHeaderSize == f.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte steers the frame past the cheap checks so the tag walks
  // are reached: bit 0 addresses it to us, bit 1 makes it a PADO (bit 2 a
  // PADS), bit 3 makes the payload length the bytes that follow.
  if (size < 1) return 0;
  const std::uint8_t steer = data[0];
  std::vector<std::uint8_t> packet(data + 1, data + size);
  if (packet.size() >= kDiscoveryHeaderSize) {
    if (steer & 1) std::memcpy(packet.data(), kOwn.data(), kOwn.size());
    if (steer & 2) packet[15] = kCodePado;
    if (steer & 4) packet[15] = kCodePads;
    if (steer & 8) {
      const std::size_t length = std::min<std::size_t>(packet.size() - kDiscoveryHeaderSize, 0xffff);
      packet[18] = static_cast<std::uint8_t>(length >> 8);
      packet[19] = static_cast<std::uint8_t>(length);
    }
  }
  std::span<const std::uint8_t> bytes(packet);
  const auto header = read_header(bytes);
  require(header.has_value() == (packet.size() >= kDiscoveryHeaderSize));
  const std::span<const std::uint8_t> payload =
      header ? bytes.subspan(kDiscoveryHeaderSize) : std::span<const std::uint8_t>();

  Notes notes;
  if (pado_host_uniq_ok(bytes, kUniq, notes)) {
    std::uint8_t ours[4];
    std::memcpy(ours, &kUniq, sizeof ours);
    require(inside(payload, Frame(ours, ours + 4)));
  }
  require_notes_are_lines(notes);

  PadoOffer walked = read_pado_tags(bytes);
  require_notes_are_lines(walked.notes);
  require_tag_copy(walked.cookie, kTagAcCookie, payload);
  require_tag_copy(walked.relay, kTagRelaySessionId, payload);
  if (walked.usable) require_frame(build_padt(kOwn, walked, 1, kUniq));

  PadoOffer offer = examine_pado(bytes, kOwn, kUniq);
  require_notes_are_lines(offer.notes);
  if (offer.examined) {
    require(header && header->code == kCodePado && header->destination == kOwn);
    require(header->payload_length <= kPadoPayloadMax && payload_complete(bytes, *header));
  }
  if (pado_acceptable(offer)) {
    require_frame(build_padr(kOwn, offer, kUniq));
    require_frame(build_padt(kOwn, offer, header->session, kUniq));
  }

  PadsVerdict verdict = judge_padr_reply(bytes, kOwn, kUniq);
  require_notes_are_lines(verdict.notes);
  if (verdict.reply == PadrReply::kSession) {
    require(header && header->code == kCodePads && header->destination == kOwn && payload_complete(bytes, *header));
    require(verdict.session == header->session);
  }
  return 0;
}
