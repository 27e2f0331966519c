#include "soap/soap_wlan_wep_keys.h"

#include <gtest/gtest.h>

namespace orvik::soap {
namespace {

// Expected keys computed separately from the generator's definition.
TEST(WlanWepKeys, SixtyFourBitKeysFromAPassphrase) {
  struct Case {
    std::string_view passphrase;
    std::array<std::string, 4> keys;
  } cases[] = {
      {"Tarvone", {"9E3B3D588F", "8447CFB0CF", "A245F645A5", "480707BE20"}},
      {"a", {"63CACE42D9", "F201F42A09", "D275059AF9", "B4721C60FD"}},
      {"HomeNet2024", {"2FBC0A2EC6", "65088DE3A2", "CC0954DEAB", "F5339CA999"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wep64_keys_from_passphrase(c.passphrase), c.keys) << c.passphrase;
}

TEST(WlanWepKeys, OneHundredTwentyEightBitKeyIsTheDigestOfTheRepeatedPassphrase) {
  EXPECT_EQ(wep128_key_from_passphrase("Tarvone"), "C935AD40ABE36BC05B414312A8");
  EXPECT_EQ(wep128_key_from_passphrase("a"), "014842D480B571495A4A036379");
  // A 64-character passphrase is used as it is: the digest of its bytes.
  const std::string sixty_four(64, 'a');
  EXPECT_EQ(wep128_key_from_passphrase(sixty_four), wep128_key_from_passphrase("a"));
  EXPECT_EQ(wep128_key_from_passphrase(""), "");
}

}  // namespace
}  // namespace orvik::soap
