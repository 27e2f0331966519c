/*
 * Builds the single-question A query and judges replies against it, reading every two-byte field
 * big-endian through be16 and keeping each offset within the reply. dns_answer needs the very
 * bytes dns_query produced, since it compares the identifier and the whole question after the
 * header byte for byte, ASCII letters without case. Answer names are passed over by skip_name,
 * which stops at a compression pointer without following it, because only where each name ends
 * matters.
 */
#include "maint/dns_message.h"

#include <cstring>

namespace orvik::maint {
namespace {

constexpr std::uint16_t kTypeA = 1;
constexpr std::uint16_t kClassIn = 1;
constexpr std::uint8_t kFlagRecursionDesired = 0x01;  // high flag byte
constexpr std::uint8_t kFlagResponse = 0x80;          // high flag byte
constexpr std::uint8_t kRcodeMask = 0x0f;             // low flag byte
constexpr std::uint8_t kPointerMark = 0xc0;
constexpr std::size_t kRecordFixed = 10;  // type, class, TTL, data length
constexpr std::size_t kAddressBytes = 4;

std::uint16_t be16(std::span<const std::uint8_t> m, std::size_t at) {
  return static_cast<std::uint16_t>(m[at] << 8 | m[at + 1]);
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
}

// Offset just past the name at `at`, or 0 when it runs out of the message,
// uses a reserved length form or has too many labels.
std::size_t skip_name(std::span<const std::uint8_t> m, std::size_t at) {
  for (std::size_t labels = 0; labels < kDnsLabelWalkMax; ++labels) {
    if (at >= m.size()) return 0;
    std::uint8_t len = m[at];
    if (len == 0) return at + 1;
    // Both top bits set: a two-byte pointer that ends the name.
    if ((len & kPointerMark) == kPointerMark) return at + 2 <= m.size() ? at + 2 : 0;
    // One top bit set is a reserved form; past here len stays below 64.
    if (len & kPointerMark) return 0;
    at += 1 + len;
  }
  return 0;
}

bool same_letters(std::uint8_t a, std::uint8_t b) {
  auto lower = [](std::uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c | 0x20) : c; };
  return lower(a) == lower(b);
}

}  // namespace

std::vector<std::uint8_t> dns_query(std::uint16_t id, std::string_view name) {
  // Only one final dot is dropped, so "." becomes empty and is refused.
  if (name.ends_with('.')) name.remove_suffix(1);
  if (name.empty() || name.size() > kDnsNameMax) return {};
  std::vector<std::uint8_t> out;
  // Each label adds a length byte, one more than the dots, plus the closing zero and four bytes of
  // type and class: "ftp.example.com" takes 12 + 15 + 6 = 33 bytes.
  out.reserve(kDnsHeaderSize + name.size() + 6);
  put16(out, id);
  out.push_back(kFlagRecursionDesired);
  out.push_back(0);
  put16(out, 1);  // one question
  put16(out, 0);
  put16(out, 0);
  put16(out, 0);
  while (true) {
    std::size_t dot = name.find('.');
    std::string_view label = name.substr(0, dot);
    // Catches "a..b", a leading dot and a second final dot.
    if (label.empty() || label.size() > kDnsLabelMax) return {};
    out.push_back(static_cast<std::uint8_t>(label.size()));
    out.insert(out.end(), label.begin(), label.end());
    if (dot == std::string_view::npos) break;
    name.remove_prefix(dot + 1);
  }
  out.push_back(0);
  put16(out, kTypeA);
  put16(out, kClassIn);
  return out;
}

DnsAnswer dns_answer(std::span<const std::uint8_t> reply, std::span<const std::uint8_t> query) {
  DnsAnswer not_ours;
  if (reply.size() < kDnsHeaderSize || query.size() <= kDnsHeaderSize) return not_ours;
  if (be16(reply, 0) != be16(query, 0)) return not_ours;
  if (!(reply[2] & kFlagResponse)) return not_ours;
  // Our question, echoed: one entry, the same bytes (letters in any case).
  std::span<const std::uint8_t> question = query.subspan(kDnsHeaderSize);
  // The size test bounds the byte comparison below.
  if (be16(reply, 4) != 1 || reply.size() < kDnsHeaderSize + question.size()) return not_ours;
  for (std::size_t i = 0; i < question.size(); ++i)
    if (!same_letters(reply[kDnsHeaderSize + i], question[i])) return not_ours;

  DnsAnswer none{DnsVerdict::kNoAddress, 0};
  // From here the reply is ours; a nonzero result code, for instance 3, ends with kNoAddress.
  if ((reply[3] & kRcodeMask) != 0) return none;
  std::size_t answers = be16(reply, 6);
  std::size_t at = kDnsHeaderSize + question.size();
  for (std::size_t i = 0; i < answers && i < kDnsAnswerWalkMax; ++i) {
    at = skip_name(reply, at);
    // skip_name never returns past reply.size(), so the subtraction cannot wrap.
    if (at == 0 || reply.size() - at < kRecordFixed) return none;
    std::uint16_t type = be16(reply, at);
    std::uint16_t cls = be16(reply, at + 2);
    std::size_t length = be16(reply, at + 8);
    at += kRecordFixed;
    if (reply.size() - at < length) return none;
    if (type == kTypeA && cls == kClassIn) {
      if (length != kAddressBytes) return none;
      DnsAnswer found{DnsVerdict::kAddress, 0};
      // Copied as it lies in the message, so the address stays in network byte order.
      std::memcpy(&found.address, reply.data() + at, kAddressBytes);
      return found;
    }
    at += length;
  }
  return none;
}

}  // namespace orvik::maint
