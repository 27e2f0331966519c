// DNS messages of the device's own resolver: the A query it sends and the
// checks a reply must pass before its address is believed. Pure functions
// over bytes, so they can be fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orvik::maint {

inline constexpr std::size_t kDnsMessageMax = 512;
inline constexpr std::size_t kDnsHeaderSize = 12;
inline constexpr std::size_t kDnsLabelMax = 63;
inline constexpr std::size_t kDnsNameMax = 253;
// A reply's answers are looked at up to this many; names in them are walked
// up to this many labels.
inline constexpr std::size_t kDnsAnswerWalkMax = 32;
inline constexpr std::size_t kDnsLabelWalkMax = 64;

// The query for the A record of `name` with identifier `id` and only the
// recursion-desired flag; empty when the name cannot be asked (empty,
// too long, an empty or over-long label; one final dot is allowed).
std::vector<std::uint8_t> dns_query(std::uint16_t id, std::string_view name);

enum class DnsVerdict {
  kNotOurs,    // not a reply to this query: keep waiting for one
  kNoAddress,  // the reply to this query, without a usable address
  kAddress,    // the reply gives `address`
};

struct DnsAnswer {
  DnsVerdict verdict = DnsVerdict::kNotOurs;
  std::uint32_t address = 0;  // network byte order
};

// Judges `reply` against the `query` it should answer. Ours: the same
// identifier, marked as a response, exactly our question echoed. Then the
// result code must be 0 and the first A/IN record, looked for among the
// first kDnsAnswerWalkMax answers, must hold exactly 4 bytes. Every read is
// bounded by reply.size().
DnsAnswer dns_answer(std::span<const std::uint8_t> reply, std::span<const std::uint8_t> query);

}  // namespace orvik::maint
