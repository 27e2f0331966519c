// DNS replies against a query: never crash, never read past the reply, and
// an address is only ever taken from a reply that echoes our identifier and
// question.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "maint/dns_message.h"

namespace {

using namespace orvik::maint;

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks one of a few questions and whether the rest is the
  // whole reply or the answer section after our own header and question
  // (so the answer walk is reached at once); the second is then the number
  // of answers.
  static const char* const kNames[] = {"updates.orvik.test", "a", "x.y.z.example.com"};
  if (size < 2) return 0;
  const char* name = kNames[data[0] % 3];
  bool answers_only = data[0] & 0x80;
  std::vector<std::uint8_t> query = dns_query(0x1234, name);
  require(!query.empty() && query.size() <= kDnsMessageMax);
  std::vector<std::uint8_t> reply;
  if (answers_only) {
    reply = query;
    reply[2] |= 0x80;
    reply[7] = data[1];
    reply.insert(reply.end(), data + 2, data + size);
  } else {
    reply.assign(data + 1, data + size);
    if (reply.size() >= 2) {
      reply[0] = 0x12;
      reply[1] = 0x34;
    }
  }
  DnsAnswer answer = dns_answer(reply, query);
  if (answer.verdict == DnsVerdict::kAddress) {
    require(reply.size() >= query.size() + 4);
    for (std::size_t i = 0; i < 2; ++i) require(reply[i] == query[i]);
    for (std::size_t i = kDnsHeaderSize; i < query.size(); ++i) require((reply[i] | 0x20) == (query[i] | 0x20));
  } else {
    require(answer.address == 0);
  }
  // Names made of the input: a query is well formed or empty.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> named = dns_query(1, text);
  require(named.empty() || (named.size() >= kDnsHeaderSize + 7 && named.size() <= kDnsHeaderSize + 255 + 4));
  return 0;
}
