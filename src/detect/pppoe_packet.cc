/*
 * Builds the PPPoE discovery frames and judges those received, as functions over byte spans. Each
 * builder starts from start_frame, whose payload length is fixed up front and must equal the tag
 * bytes appended after it. Readers clip every tag walk with tag_area to the bytes that arrived.
 * examine_pado gates a PADO before read_pado_tags copies its AC-Cookie and Relay-Session-Id tags
 * whole into PadoOffer, and build_padr and build_padt echo those copies to the concentrator.
 */
#include "detect/pppoe_packet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "detect/wire_bytes.h"

namespace orvik::detect {
namespace {

constexpr MacBytes kBroadcast{0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr std::size_t kHostUniqTagSize = kTagHeaderSize + kHostUniqSize;
// The tags our PADT always carries: Host-Uniq and the farewell Generic-Error.
constexpr std::size_t kPadtOwnTags = kHostUniqTagSize + kTagHeaderSize + kPadtFarewell.size();
// PADR: an empty Service-Name and the Host-Uniq.
constexpr std::size_t kPadrOwnTags = kTagHeaderSize + kHostUniqTagSize;

// High byte first, the byte order of the PPPoE header and tags on the wire.
void append16(Frame& f, std::uint16_t v) {
  f.push_back(static_cast<std::uint8_t>(v >> 8));
  f.push_back(static_cast<std::uint8_t>(v & 0xff));
}

// length is cut to 16 bits; every caller passes a fixed size.
void put_tag_header(Frame& f, std::uint16_t type, std::size_t length) {
  append16(f, type);
  append16(f, static_cast<std::uint16_t>(length));
}

void put_host_uniq(Frame& f, std::uint32_t host_uniq) {
  put_tag_header(f, kTagHostUniq, kHostUniqSize);
  std::uint8_t raw[kHostUniqSize];
  std::memcpy(raw, &host_uniq, sizeof raw);  // the device's byte order, as the id is ours alone
  f.insert(f.end(), raw, raw + sizeof raw);
}

// A frame of exactly header + `payload` bytes, its header written.
Frame start_frame(const MacBytes& to, const MacBytes& own, std::uint8_t code, std::uint16_t session,
                  std::size_t payload) {
  // Only the header is written here; callers append exactly `payload` tag bytes, e.g. build_padi's
  // 12: an empty Service-Name header (4) and the Host-Uniq tag (8).
  Frame f;
  f.reserve(kDiscoveryHeaderSize + payload);
  f.insert(f.end(), to.begin(), to.end());
  f.insert(f.end(), own.begin(), own.end());
  append16(f, kEtherTypeDiscovery);
  f.push_back(kVersionType);
  f.push_back(code);
  append16(f, session);
  append16(f, static_cast<std::uint16_t>(payload));
  return f;
}

// The tag bytes actually present: the announced payload cut to what came.
std::span<const std::uint8_t> tag_area(std::span<const std::uint8_t> packet, std::uint16_t announced) {
  if (packet.size() < kDiscoveryHeaderSize) return {};
  std::size_t present = packet.size() - kDiscoveryHeaderSize;
  // E.g. 40 bytes announced but 30 after the header gives those 30; an announced 0 gives an empty
  // span.
  return packet.subspan(kDiscoveryHeaderSize, std::min<std::size_t>(announced, present));
}

std::string bad_tag_length(std::uint16_t length) {
  char line[64];
  std::snprintf(line, sizeof line, "Invalid PPPoE tag length (%u)", static_cast<unsigned>(length));
  return line;
}

// A name as one console line: control bytes would break the line or forge
// the next one.
std::string printable(std::span<const std::uint8_t> value) {
  std::string s;
  s.reserve(value.size());
  // Only C0 control bytes and DEL become '?'; bytes 0x80 and up pass unchanged.
  for (std::uint8_t c : value) s.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
  return s;
}

std::string dump(std::string_view label, std::span<const std::uint8_t> value) {
  std::string s(label);
  // At most kTagDumpMax (20) bytes in hex, then "..." when the value is longer.
  const std::size_t shown = std::min(value.size(), kTagDumpMax);
  for (std::size_t i = 0; i < shown; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", value[i]);
    s += hex;
  }
  if (value.size() > kTagDumpMax) s += "...";
  return s;
}

// Reads 6 bytes from `at` with no bound check; read_header calls it only after seeing 20 bytes.
MacBytes mac_at(std::span<const std::uint8_t> p, std::size_t at) {
  MacBytes m;
  std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(at), kMacSize, m.begin());
  return m;
}

}  // namespace

std::optional<DiscoveryHeader> read_header(std::span<const std::uint8_t> packet) {
  if (packet.size() < kDiscoveryHeaderSize) return std::nullopt;
  DiscoveryHeader h;
  h.destination = mac_at(packet, 0);
  h.source = mac_at(packet, kMacSize);
  h.version_type = packet[14];
  h.code = packet[15];
  h.session = get16(packet, 16);
  h.payload_length = get16(packet, 18);
  return h;
}

bool payload_complete(std::span<const std::uint8_t> packet, const DiscoveryHeader& header) {
  // Truncated packets fail; bytes past the announced payload are allowed.
  return packet.size() >= kDiscoveryHeaderSize + header.payload_length;
}

// Walks tags from the first until End-Of-List, a tag too long for the bytes present (noted, then
// 0), or a match; a Host-Uniq of another length or value is stepped over.
int pado_host_uniq_ok(std::span<const std::uint8_t> packet, std::uint32_t host_uniq, Notes& notes) {
  auto header = read_header(packet);
  if (!header || header->payload_length == 0) return 0;
  auto tags = tag_area(packet, header->payload_length);
  std::uint8_t ours[kHostUniqSize];
  std::memcpy(ours, &host_uniq, sizeof ours);
  // One to three trailing bytes, too few for a tag header, end the walk.
  for (std::size_t at = 0; at + kTagHeaderSize <= tags.size();) {
    const std::uint16_t type = get16(tags, at);
    const std::uint16_t length = get16(tags, at + 2);
    if (type == kTagEndOfList) return 0;
    const std::size_t value_at = at + kTagHeaderSize;
    if (value_at + length > tags.size()) {
      notes.push_back(bad_tag_length(length));
      return 0;
    }
    if (type == kTagHostUniq && length == kHostUniqSize &&
        std::memcmp(tags.data() + value_at, ours, kHostUniqSize) == 0)
      return 1;
    at = value_at + length;
  }
  return 0;
}

// Reads the header only for its source MAC and length; destination, code and completeness are left
// to examine_pado.
PadoOffer read_pado_tags(std::span<const std::uint8_t> packet) {
  PadoOffer offer;
  auto header = read_header(packet);
  if (!header) return offer;
  offer.concentrator = header->source;
  auto tags = tag_area(packet, header->payload_length);
  for (std::size_t at = 0; at + kTagHeaderSize <= tags.size();) {
    const std::uint16_t type = get16(tags, at);
    const std::uint16_t length = get16(tags, at + 2);
    if (type == kTagEndOfList) break;
    const std::size_t value_at = at + kTagHeaderSize;
    if (value_at + length > tags.size()) {
      offer.notes.push_back(bad_tag_length(length));
      break;
    }
    auto value = tags.subspan(value_at, length);
    // Header and value together, so the tag can be appended to PADR and PADT as is; a repeated
    // cookie or relay tag replaces the earlier copy.
    auto whole = tags.subspan(at, kTagHeaderSize + length);
    switch (type) {
      case kTagAcName:
        offer.notes.push_back("Access-Concentrator: " + printable(value));
        offer.saw_ac_name = true;
        break;
      case kTagServiceName:
        offer.notes.push_back("Service-Name: " + printable(value));
        offer.saw_service_name = true;
        break;
      case kTagRelaySessionId:
        offer.notes.push_back(dump("Got a Relay-ID:", value));
        offer.relay.assign(whole.begin(), whole.end());
        break;
      case kTagAcCookie:
        offer.notes.push_back(dump("Got a cookie:", value));
        offer.cookie.assign(whole.begin(), whole.end());
        break;
      default:
        break;
    }
    at = value_at + length;
  }
  // The PADT is the larger of the two frames that carry the copies.
  const std::size_t copies = offer.cookie.size() + offer.relay.size();
  // 20 header bytes + max(12, 74) own tags leave 1420 bytes of copies within 1514; e.g. a
  // 1000-byte cookie and a 421-byte relay tag make the offer unusable.
  offer.usable = kDiscoveryHeaderSize + std::max(kPadrOwnTags, kPadtOwnTags) + copies <= kFrameMax;
  return offer;
}

// The checks run in order, each stopping with examined false: header, completeness, address and
// code; then Host-Uniq; then payload length; then version. passed only carries notes out of the
// early stops.
PadoOffer examine_pado(std::span<const std::uint8_t> packet, const MacBytes& own, std::uint32_t host_uniq) {
  PadoOffer passed;
  auto header = read_header(packet);
  if (!header || !payload_complete(packet, *header) || header->destination != own || header->code != kCodePado)
    return passed;
  if (!pado_host_uniq_ok(packet, host_uniq, passed.notes)) return passed;
  if (header->payload_length > kPadoPayloadMax) {
    char line[64];
    std::snprintf(line, sizeof line, "Invalid PPPoE packet length (%u)",
                  static_cast<unsigned>(header->payload_length));
    passed.notes.push_back(line);
    return passed;
  }
  if (header->version_type != kVersionType) {
    passed.notes.push_back("Invalid version or type.");
    return passed;
  }
  PadoOffer offer = read_pado_tags(packet);
  // Notes from the Host-Uniq walk come first, keeping the order in which their causes were met.
  offer.notes.insert(offer.notes.begin(), passed.notes.begin(), passed.notes.end());
  offer.examined = true;
  return offer;
}

Frame build_padi(const MacBytes& own, std::uint32_t host_uniq) {
  // PADI carries the same two tags as PADR without copies, so its payload is kPadrOwnTags (12).
  Frame f = start_frame(kBroadcast, own, kCodePadi, 0, kPadrOwnTags);
  put_tag_header(f, kTagServiceName, 0);
  put_host_uniq(f, host_uniq);
  return f;
}

Frame build_padr(const MacBytes& own, const PadoOffer& offer, std::uint32_t host_uniq) {
  Frame f = start_frame(offer.concentrator, own, kCodePadr, 0,
                        kPadrOwnTags + offer.cookie.size() + offer.relay.size());
  put_tag_header(f, kTagServiceName, 0);  // no service name is configured: any will do
  put_host_uniq(f, host_uniq);
  f.insert(f.end(), offer.cookie.begin(), offer.cookie.end());
  f.insert(f.end(), offer.relay.begin(), offer.relay.end());
  return f;
}

Frame build_padt(const MacBytes& own, const PadoOffer& offer, std::uint16_t session, std::uint32_t host_uniq) {
  Frame f = start_frame(offer.concentrator, own, kCodePadt, session,
                        kPadtOwnTags + offer.cookie.size() + offer.relay.size());
  // Our Host-Uniq, the farewell Generic-Error, then the echoed cookie and relay tags: 74 bytes
  // plus the copies, as announced above.
  put_host_uniq(f, host_uniq);
  put_tag_header(f, kTagGenericError, kPadtFarewell.size());
  f.insert(f.end(), kPadtFarewell.begin(), kPadtFarewell.end());
  f.insert(f.end(), offer.cookie.begin(), offer.cookie.end());
  f.insert(f.end(), offer.relay.begin(), offer.relay.end());
  return f;
}

// Sorts a frame met while waiting for PADS into the PadrReply outcomes; every frame with a header
// gets a code and length note first.
PadsVerdict judge_padr_reply(std::span<const std::uint8_t> packet, const MacBytes& own, std::uint32_t host_uniq) {
  PadsVerdict v;
  auto header = read_header(packet);
  // Too short to tell what it is: it still costs a wait, so a stream of
  // such frames cannot hold the stage.
  if (!header) return v;
  char line[96];
  std::snprintf(line, sizeof line, "line = %d, packet.code=0x%x, packet.length=%d", kNoteLineCode,
                static_cast<unsigned>(header->code), static_cast<int>(header->payload_length));
  v.notes.push_back(line);
  const bool pads = header->code == kCodePads;
  // Anything but a PADS is passed over without costing a wait; a PADS that is truncated or
  // addressed to another MAC costs one.
  if (!pads || !payload_complete(packet, *header) || header->destination != own) {
    if (!pads) {
      v.reply = PadrReply::kPassedOver;
      v.notes.push_back("Reveive the previous PPPoE PADO packet, ignore it");
    }
    return v;
  }
  // A PADS for us without our Host-Uniq also costs a wait; with it, its session id is returned.
  if (pado_host_uniq_ok(packet, host_uniq, v.notes)) {
    v.reply = PadrReply::kSession;
    v.session = header->session;
  }
  return v;
}

}  // namespace orvik::detect
