/*
 * Builds a broadcast DHCP Discover frame for a MAC and transaction id, and checks a received frame
 * as the matching Offer, taking its domain and first DNS server. find_dhcp_option walks the
 * options area and then, as an overload option directs, the file and sname fields.
 * examine_dhcp_frame checks lengths, the IPv4 and UDP headers, the magic cookie, the xid and
 * chaddr before reading options.
 */
#include "detect/dhcp_frame.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "detect/probe_identity.h"
#include "detect/wire_bytes.h"

namespace orvik::detect {
namespace {

// 309 = 20 bytes of IPv4 header plus the UDP length, which includes UDP's own 8-byte header.
constexpr std::uint16_t kIpTotalLength = 309;
constexpr std::uint16_t kUdpLength = 289;
constexpr std::uint16_t kClientPort = 68;
constexpr std::uint16_t kServerPort = 67;
constexpr std::uint8_t kProtocolUdp = 17;
constexpr std::uint8_t kIpv4NoOptions = 0x45;
constexpr std::array<std::uint8_t, 4> kMagicCookie{0x63, 0x82, 0x53, 0x63};

// Offsets inside the DHCP message (from op).
constexpr std::size_t kXid = 4;
constexpr std::size_t kChaddr = 28;
constexpr std::size_t kSname = 44;
constexpr std::size_t kFile = 108;
constexpr std::size_t kCookie = 236;
constexpr std::size_t kOptions = 240;

constexpr std::uint8_t kOptionPad = 0;
constexpr std::uint8_t kOptionOverload = 52;
constexpr std::uint8_t kOptionEnd = 255;

// Sums 16-bit big-endian words, folds the carries back in and complements the result. An odd final
// byte would be ignored, but the IPv4 header here is 20 bytes.
std::uint16_t ip_checksum(const std::uint8_t* header, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(header[i] << 8 | header[i + 1]);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

enum class Walk { found, end, bad };

// One option area: pad bytes skipped, the overload option noted, an option
// running past the area is bad.
Walk walk_area(std::span<const std::uint8_t> area, std::uint8_t code,
               std::span<const std::uint8_t>& data, std::uint8_t& overload) {
  // Pad is one byte; every other option is a code, a length byte and that many data bytes. For the
  // area {53,1,2,255} and code 53 the data is {2}. For code 6, the option 53 is skipped and 255
  // ends the walk.
  std::size_t i = 0;
  while (i < area.size()) {
    std::uint8_t c = area[i];
    if (c == kOptionPad) {
      ++i;
      continue;
    }
    if (c == kOptionEnd) return Walk::end;
    // No room is left for the length byte.
    if (i + 1 >= area.size()) return Walk::bad;
    std::size_t len = area[i + 1];
    if (i + 2 + len > area.size()) return Walk::bad;
    if (c == code) {
      data = area.subspan(i + 2, len);
      return Walk::found;
    }
    if (c == kOptionOverload && len >= 1) overload = area[i + 2];
    i += 2 + len;
  }
  // An area filled to its end without an end option ends there.
  return Walk::end;
}

}  // namespace

// Destination broadcast, source the MAC, ethertype IPv4. The source IP stays zero and the
// destination is 255.255.255.255. The checksum is taken after the other header fields are set,
// with its own field still zero.
DiscoverFrame build_dhcp_discover(const platform::MacBytes& mac, std::uint32_t xid) {
  DiscoverFrame f{};
  std::fill_n(f.begin(), 6, 0xff);
  std::copy(mac.begin(), mac.end(), f.begin() + 6);
  put16(&f[12], 0x0800);
  f[14] = kIpv4NoOptions;
  put16(&f[16], kIpTotalLength);
  f[22] = 64;
  f[23] = kProtocolUdp;
  std::fill_n(f.begin() + 30, 4, 0xff);
  put16(&f[24], ip_checksum(&f[14], 20));
  put16(&f[34], kClientPort);
  put16(&f[36], kServerPort);
  put16(&f[38], kUdpLength);

  // Unset fields such as secs, flags and the addresses stay zero from the value initialization.
  std::uint8_t* m = &f[kDhcpOffset];
  m[0] = 1;  // request
  m[1] = 1;  // Ethernet
  // Hardware address length.
  m[2] = 6;
  put32(m + kXid, xid);
  std::copy(mac.begin(), mac.end(), m + kChaddr);
  std::copy(kMagicCookie.begin(), kMagicCookie.end(), m + kCookie);

  // The options are message type 1, client identifier 61 (hardware type 1 and the MAC), host name
  // 12 with three bytes of kProbeModelName, vendor class 60, and a parameter request list 55 of
  // six codes.
  std::uint8_t* o = m + kOptions;
  const std::array<std::uint8_t, 3> type{kOptionMessageType, 1, 1};
  o = std::copy(type.begin(), type.end(), o);
  const std::array<std::uint8_t, 3> client_id{61, 7, 1};
  o = std::copy(client_id.begin(), client_id.end(), o);
  o = std::copy(mac.begin(), mac.end(), o);
  *o++ = 12;
  *o++ = 3;
  // kProbeModelName must hold at least three characters.
  o = std::copy_n(kProbeModelName.begin(), 3, o);
  *o++ = 60;
  *o++ = static_cast<std::uint8_t>(kProbeVendorClass.size());
  o = std::copy(kProbeVendorClass.begin(), kProbeVendorClass.end(), o);
  const std::array<std::uint8_t, 8> request{55, 6, 1, 3, 6, 12, 15, 28};
  o = std::copy(request.begin(), request.end(), o);
  *o = kOptionEnd;
  return f;
}

// The message must extend past the cookie, and the options area is capped at kOptionsAreaMax. A
// bad main area ends the search. Otherwise the file field is searched when overload bit 1 is set,
// then sname when bit 2 is set.
std::optional<std::span<const std::uint8_t>> find_dhcp_option(std::span<const std::uint8_t> message,
                                                              std::uint8_t code) {
  if (message.size() <= kOptions) return std::nullopt;
  std::span<const std::uint8_t> data;
  std::uint8_t overload = 0;
  auto options = message.subspan(kOptions, std::min(message.size() - kOptions, kOptionsAreaMax));
  Walk w = walk_area(options, code, data, overload);
  if (w == Walk::found) return data;
  if (w == Walk::bad) return std::nullopt;
  if (overload & 1) {
    w = walk_area(message.subspan(kFile, kFileFieldSize), code, data, overload);
    if (w == Walk::found) return data;
    if (w == Walk::bad) return std::nullopt;
  }
  if (overload & 2) {
    w = walk_area(message.subspan(kSname, kSnameFieldSize), code, data, overload);
    // A bad sname area also gives nullopt.
    if (w == Walk::found) return data;
  }
  return std::nullopt;
}

std::optional<DhcpOffer> examine_dhcp_frame(std::span<const std::uint8_t> frame,
                                            const platform::MacBytes& mac, std::uint32_t xid) {
  if (frame.size() < kOfferMinFrame) return std::nullopt;
  const std::size_t ip_length = get16(frame, 16);
  // ip_length is the IPv4 total length, and the frame must hold all of it. The message runs from
  // kDhcpOffset to the datagram's end, so any trailing Ethernet padding is excluded.
  if (frame.size() < ip_length + kEthernetHeaderSize) return std::nullopt;
  // The message must reach its options inside the IP length too.
  if (ip_length + kEthernetHeaderSize <= kDhcpOffset + kOptions) return std::nullopt;
  // A header without options keeps the UDP and DHCP offsets fixed. Only replies sent to the client
  // port are taken.
  if (frame[14] != kIpv4NoOptions || frame[23] != kProtocolUdp) return std::nullopt;
  if (get16(frame, 36) != kClientPort) return std::nullopt;
  auto message = frame.subspan(kDhcpOffset, ip_length + kEthernetHeaderSize - kDhcpOffset);
  if (!std::equal(kMagicCookie.begin(), kMagicCookie.end(), message.begin() + kCookie)) {
    return std::nullopt;
  }
  // Only the reply to this probe's xid and MAC counts.
  if (get32(message, kXid) != xid) return std::nullopt;
  if (!std::equal(mac.begin(), mac.end(), message.begin() + kChaddr)) return std::nullopt;
  auto type = find_dhcp_option(message, kOptionMessageType);
  if (!type || type->empty() || (*type)[0] != kMessageOffer) return std::nullopt;

  DhcpOffer offer;
  if (auto domain = find_dhcp_option(message, kOptionDomain)) {
    offer.domain.assign(domain->begin(), domain->end());
  }
  if (auto dns = find_dhcp_option(message, kOptionDns); dns && dns->size() >= 4) {
    // The bytes are copied as they are, so dns stays in network byte order.
    std::uint32_t be;
    std::memcpy(&be, dns->data(), 4);
    offer.dns = be;
  }
  return offer;
}

}  // namespace orvik::detect
