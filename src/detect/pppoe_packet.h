// PPPoE discovery frames (RFC 2516) as the WAN probe sends and reads them:
// building PADI, PADR and PADT, and judging a received PADO or PADS. No
// sockets here; nothing trusts a length found in a packet: every read is
// bounded by the bytes that actually arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interface_control.h"

namespace orvik::detect {

using platform::MacBytes;
using Frame = std::vector<std::uint8_t>;
// Console lines a parser wants told, in the order it met their cause.
using Notes = std::vector<std::string>;

inline constexpr std::uint16_t kEtherTypeDiscovery = 0x8863;
inline constexpr std::uint8_t kVersionType = 0x11;

// Codes.
inline constexpr std::uint8_t kCodePadi = 0x09;
inline constexpr std::uint8_t kCodePado = 0x07;
inline constexpr std::uint8_t kCodePadr = 0x19;
inline constexpr std::uint8_t kCodePads = 0x65;
inline constexpr std::uint8_t kCodePadt = 0xa7;

// Tag types.
inline constexpr std::uint16_t kTagEndOfList = 0x0000;
inline constexpr std::uint16_t kTagServiceName = 0x0101;
inline constexpr std::uint16_t kTagAcName = 0x0102;
inline constexpr std::uint16_t kTagHostUniq = 0x0103;
inline constexpr std::uint16_t kTagAcCookie = 0x0104;
inline constexpr std::uint16_t kTagRelaySessionId = 0x0110;
inline constexpr std::uint16_t kTagGenericError = 0x0203;

// Layout.
inline constexpr std::size_t kMacSize = 6;
inline constexpr std::size_t kEthernetHeaderSize = 14;
inline constexpr std::size_t kDiscoveryHeaderSize = 20;  // Ethernet + PPPoE header
inline constexpr std::size_t kTagHeaderSize = 4;
inline constexpr std::size_t kHostUniqSize = 4;
// The largest frame we send or read: one Ethernet frame with its header.
inline constexpr std::size_t kFrameMax = 1514;
// A PADO announcing more tag bytes than this is not looked at.
inline constexpr std::size_t kPadoPayloadMax = 1400;
// Bytes of a cookie or relay id shown on the console.
inline constexpr std::size_t kTagDumpMax = 20;

// Numbers the PADR stage's console messages carry ("line = %d").
inline constexpr int kNoteLineBuild = 310;
inline constexpr int kNoteLineReceived = 445;
inline constexpr int kNoteLineCode = 446;

inline constexpr std::string_view kPadtFarewell =
    "Complete the PPPoE Discovery handshake process, Bye Bye ^_^V !";

// The fixed part of a discovery frame; nullopt when fewer than 20 bytes came.
struct DiscoveryHeader {
  MacBytes destination;
  MacBytes source;
  std::uint8_t version_type;
  std::uint8_t code;
  std::uint16_t session;
  std::uint16_t payload_length;
};
std::optional<DiscoveryHeader> read_header(std::span<const std::uint8_t> packet);

// Whether the packet holds its whole announced payload.
bool payload_complete(std::span<const std::uint8_t> packet, const DiscoveryHeader& header);

// What a PADO offered, from its tags.
struct PadoOffer {
  // True only for a complete PADO addressed to us, with our Host-Uniq, a
  // sane length and version, whose tags were walked.
  bool examined = false;
  MacBytes concentrator{};  // the PADO's source: where PADR and PADT go
  bool saw_ac_name = false;
  bool saw_service_name = false;
  Frame cookie;  // the AC-Cookie tag, header and value, as it came
  Frame relay;   // the Relay-Session-Id tag, likewise
  // False when the copied tags would not fit in our PADR or PADT.
  bool usable = true;
  Notes notes;
};

// Walks the PADO's tags from the first; a tag running past the payload ends
// the walk (what was seen before it stays).
PadoOffer read_pado_tags(std::span<const std::uint8_t> packet);

// A frame received in the PADI stage: the checks on the header and the
// Host-Uniq, then the tag walk.
PadoOffer examine_pado(std::span<const std::uint8_t> packet, const MacBytes& own, std::uint32_t host_uniq);

// Whether the discovery stage may go on with this offer: an AC-Name and a
// Service-Name both seen, and tags we can copy.
inline bool pado_acceptable(const PadoOffer& offer) {
  return offer.examined && offer.usable && offer.saw_ac_name && offer.saw_service_name;
}

// 1 when the packet's tags hold a 4-byte Host-Uniq equal to `host_uniq`
// (compared in the device's byte order, as sent), else 0. Used for PADS too.
int pado_host_uniq_ok(std::span<const std::uint8_t> packet, std::uint32_t host_uniq, Notes& notes);

// Frames; `host_uniq` is the probe's process id.
Frame build_padi(const MacBytes& own, std::uint32_t host_uniq);
Frame build_padr(const MacBytes& own, const PadoOffer& offer, std::uint32_t host_uniq);
Frame build_padt(const MacBytes& own, const PadoOffer& offer, std::uint16_t session,
                 std::uint32_t host_uniq);

// How the PADR stage takes one received frame.
enum class PadrReply {
  kSession,     // a PADS for us with our Host-Uniq: discovery is complete
  kWaitUsed,    // counts as one of the attempt's waits
  kPassedOver,  // logged and ignored without using up a wait
};
struct PadsVerdict {
  PadrReply reply = PadrReply::kWaitUsed;
  std::uint16_t session = 0;
  Notes notes;
};
PadsVerdict judge_padr_reply(std::span<const std::uint8_t> packet, const MacBytes& own, std::uint32_t host_uniq);

}  // namespace orvik::detect
