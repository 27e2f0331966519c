// The encoding of the recovered credentials against the page script's
// reverse of it, and the one-time key.
#include "auth/recovered_encoding.h"

#include <gtest/gtest.h>

#include <set>

#include "auth/credentials.h"
#include "auth/tokens.h"

namespace orvik::auth {
namespace {

// What www/password_recover.js does with str1/str2 and numbers.
std::string page_decodes(std::string_view encoded, std::string_view key) {
  std::string text = decode_base64(encoded, 1024).value_or("<not base64>");
  for (std::size_t i = 0; i < text.size() && i < key.size(); ++i) {
    int c = ((static_cast<unsigned char>(text[i]) - 33 - key[i]) % 94 + 94) % 94;
    while (c < 32) c += 94;
    text[i] = static_cast<char>(c);
  }
  return text;
}

TEST(RecoveredEncoding, KnownValues) {
  // 'a' (97) with key digit '1' (49): (49 + 97) mod 94 + 33 = 85 'U'.
  EXPECT_EQ(encode_recovered_text("a", "1"), "VQ==");
  // Beyond the key's length the characters stay.
  EXPECT_EQ(encode_recovered_text("abc", "1"), base64_text("Ubc"));
  EXPECT_EQ(encode_recovered_text("", "12345678"), "");
}

TEST(RecoveredEncoding, PageGetsBackEveryPrintableCharacterButTheTilde) {
  // A '~' and a blank come out alike (126 and 32 are 94 apart): the page
  // shows a blank. The device's page script has the same limit.
  std::string printable;
  for (char c = ' '; c < '~'; ++c) printable += c;
  for (std::string_view key : {"0123456789012345", "99999999", "00000000"}) {
    for (std::size_t at = 0; at < printable.size(); at += key.size()) {
      std::string part = printable.substr(at, key.size());
      EXPECT_EQ(page_decodes(encode_recovered_text(part, key), key), part) << key;
    }
  }
  EXPECT_EQ(page_decodes(encode_recovered_text("a~b", "123"), "123"), "a b");
}

TEST(RecoveredEncoding, LooksAtMostAtItsLimits) {
  std::string long_text(kRecoveredTextMax + 10, 'x');
  EXPECT_EQ(page_decodes(encode_recovered_text(long_text, "12345678"), "12345678"),
            long_text.substr(0, kRecoveredTextMax));
}

TEST(RecoveredEncoding, KeysAreFreshNumbersOfEightToSixteenDigits) {
  std::set<std::string> keys;
  std::set<std::size_t> lengths;
  for (int i = 0; i < 200; ++i) {
    std::string key = make_recovery_key();
    ASSERT_GE(key.size(), 8u);
    ASSERT_LE(key.size(), 16u);
    ASSERT_EQ(key.find_first_not_of("0123456789"), std::string::npos) << key;
    keys.insert(key);
    lengths.insert(key.size());
  }
  EXPECT_GT(keys.size(), 190u);
  EXPECT_GT(lengths.size(), 5u);
}

}  // namespace
}  // namespace orvik::auth
