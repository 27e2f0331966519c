// The SOAP envelope reader on arbitrary bodies: at most 32 items, every
// name free of blanks and '>', every value a piece of the body, the body
// read to its declared end and never beyond, and the stream reader giving
// the same items as the text parser on the bytes it may look at.
//
// Input: the first byte says whether the declared length runs past the end
// of the stream; the rest is the body.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/body.h"
#include "soap/soap_envelope.h"

namespace {

using namespace orvik;

void require(bool ok) {
  if (!ok) std::abort();
}

constexpr long long kOverstated = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const long long stream_size = static_cast<long long>(body.size());
  const long long declared = (data[0] & 1) ? stream_size + kOverstated : stream_size;

  soap::SoapItems items = soap::parse_soap_text(body);
  require(items.size() <= soap::kItemsMax);
  for (const soap::SoapItem& item : items) {
    require(item.name.find_first_of(" >") == std::string::npos);
    require(body.find(item.value) != std::string_view::npos);
  }

  std::FILE* in = ::fmemopen(const_cast<char*>(body.data()), body.size(), "r");
  if (!in) return 0;
  core::BodyInput input(in, declared, "fuzz", 1);
  soap::SoapItems read = soap::read_soap_items(input);
  const std::size_t seen = static_cast<std::size_t>(std::min<long long>(
      std::min<long long>(declared, stream_size), static_cast<long long>(soap::kEnvelopeMax)));
  soap::SoapItems expected = soap::parse_soap_text(body.substr(0, seen));
  require(read.size() == expected.size());
  for (std::size_t i = 0; i < read.size(); ++i)
    require(read[i].name == expected[i].name && read[i].value == expected[i].value);
  require(std::ftell(in) == stream_size);
  require(input.remaining() == declared - stream_size);
  std::fclose(in);
  return 0;
}
