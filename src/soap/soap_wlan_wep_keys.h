// WEP keys made from a passphrase, as the app's WEP setters store them: the
// same keys other clients derive from the same passphrase.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvik::soap {

// Four 64-bit keys, each ten upper-case hexadecimal digits. The passphrase's
// bytes are folded into a 32-bit seed of a linear congruential generator
// whose bits 16-23 give the twenty key bytes.
std::array<std::string, 4> wep64_keys_from_passphrase(std::string_view passphrase);

// One 128-bit key: the first 26 upper-case hexadecimal digits of the MD5
// digest of the passphrase repeated to 64 bytes. "" for an empty
// passphrase.
std::string wep128_key_from_passphrase(std::string_view passphrase);

}  // namespace orvik::soap
