#include "auth/secret_compare.h"

#include <nettle/memops.h>

#include <string>

#include "auth/tokens.h"

namespace orvik::auth {
namespace {

// Digests have one length, so comparing them takes the same time whatever
// the texts are; hashing each text costs the same for every text of its
// length.
bool digests_equal(std::string_view a, std::string_view b) {
  Digest da = sha256(a);
  Digest db = sha256(b);
  return memeql_sec(da.data(), db.data(), da.size()) != 0;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Branch-free, so the case of the letters does not show in the timing.
    unsigned char u = static_cast<unsigned char>(c);
    unsigned upper = static_cast<unsigned>(u - 'A') < 26u;
    c = static_cast<char>(u | (upper << 5));
  }
  return out;
}

}  // namespace

bool secrets_equal(std::string_view a, std::string_view b) { return digests_equal(a, b); }

bool secrets_equal_ignoring_case(std::string_view a, std::string_view b) {
  return digests_equal(ascii_lower(a), ascii_lower(b));
}

}  // namespace orvik::auth
