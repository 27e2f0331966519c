// The Basic credential decoder: never crashes, never returns more than the
// 127-byte limit, and gives back exactly what was encoded when it fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "auth/credentials.h"
#include "auth/tokens.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace orvik::auth;

  // Any Authorization text at all.
  if (auto decoded = decode_credentials(text)) require(decoded->size() <= kCredentialsMax);

  // A well-formed header holding the bytes.
  auto round = decode_credentials("Basic " + base64_text(text));
  require(size <= kCredentialsMax ? round && *round == text : !round);

  // The claims stay within their limit whatever the subject holds.
  require(token_claims(text, static_cast<long>(size)).size() <= kClaimsMax);
  return 0;
}
