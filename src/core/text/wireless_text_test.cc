/*
 * One table covers all three checks: an SSID may hold quotes and UTF-8 but no control byte,
 * embedded NUL or newline, while passphrases and secrets take only bytes 32-126 within their
 * length limits.
 */
#include "core/text/wireless_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik::core {
namespace {

TEST(WirelessText, SsidsPassphrasesAndSecrets) {
  struct Row {
    bool (*check)(std::string_view);
    std::string text;
    bool accepted;
  };
  // The NUL row builds a three-byte std::string, so the byte after the NUL reaches the check. A
  // 64-character text passes only when it is all hex: 64 'F' pass, while 63 'a' plus 'g' fail
  // although all are printable.
  const Row rows[] = {
      {is_ssid_value, "Home net \"5G\"", true},
      {is_ssid_value, "caf\xc3\xa9", true},
      {is_ssid_value, std::string(32, 'a'), true},
      {is_ssid_value, std::string(33, 'a'), false},
      {is_ssid_value, "", false},
      {is_ssid_value, "net\nwl_ssid=x", false},
      {is_ssid_value, std::string("a\0b", 3), false},
      {is_ssid_value, "a\x7f", false},
      {is_wpa_passphrase, "12345678", true},
      {is_wpa_passphrase, "1234567", false},
      {is_wpa_passphrase, std::string(63, '~'), true},
      {is_wpa_passphrase, std::string(64, 'F'), true},
      {is_wpa_passphrase, std::string(63, 'a') + "g", false},
      {is_wpa_passphrase, std::string(65, 'a'), false},
      {is_wpa_passphrase, "pass word\t1", false},
      {is_wpa_passphrase, "caf\xc3\xa9pass", false},
      {is_radius_secret, "s3cret !", true},
      {is_radius_secret, "", false},
      {is_radius_secret, std::string(128, 'x'), true},
      {is_radius_secret, std::string(129, 'x'), false},
      {is_radius_secret, "a\rb", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.check(row.text), row.accepted) << row.text;
  }
}

}  // namespace
}  // namespace orvik::core
