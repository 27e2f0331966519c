// Escapes and storage encodings of configuration text: never crash, never
// exceed their limits, and the storage encodings and the HTML escape come
// back unchanged through their decoders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/escape.h"

namespace {

using namespace orvik::core;

// SSIDs and passphrases are at most this long; their encodings then never cut.
constexpr std::size_t kStoredTextMax = 63;

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string script = escape_script_text(text);
  std::string html = escape_html_text(text);
  std::string nbsp = escape_html_text_nbsp(text);
  require(script.size() <= kEscapedTextMax);
  require(html.size() <= kEscapedTextMax);
  require(nbsp.size() <= kEscapedTextMax);

  std::string unescaped = unescape_html_text(text);
  require(unescaped.size() <= kUnescapeInputMax);
  // The backslash's "&#92;" is the one HTML escape form input never carries.
  if (text.find('\\') == std::string_view::npos && html.size() <= kUnescapeInputMax)
    require(unescape_html_text(html) == text);

  std::string ssid = encode_ssid_text(text);
  std::string passphrase = encode_passphrase_text(text);
  require(ssid.size() <= kEncodedStoredTextMax);
  require(passphrase.size() <= kEncodedStoredTextMax);
  require(decode_ssid_text(text).size() <= kDecodedStoredTextMax);
  require(decode_passphrase_text(text).size() <= kDecodedStoredTextMax);
  if (text.size() <= kStoredTextMax) {
    require(decode_ssid_text(ssid) == text);
    require(decode_passphrase_text(passphrase) == text);
  }
  // A cut encoding still decodes to a prefix of the text: no half escape.
  require(text.starts_with(decode_ssid_text(ssid)));
  require(text.starts_with(decode_passphrase_text(passphrase)));
  return 0;
}
