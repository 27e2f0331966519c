/*
 * Tests issuing and checking the one-use form tokens: how random draws become digits, what issuing
 * stores and removes, and when a posted token is accepted, refused, logged or left in place. The
 * fixture clears the shared request context before and after each test, and submit() puts a token
 * into that context before each check.
 */
#include "template/form_token.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/request_context.h"
#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

class FormTokenTest : public testing::TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    clear_request();
  }
  void TearDown() override {
    clear_request();
    TemplateTest::TearDown();
  }
  static void clear_request() {
    core::request().form_token.clear();
    core::request().request_rejected = false;
  }
  // A submission of `token` checked against `key`.
  static int submit(std::string_view key, std::string_view token) {
    core::request().form_token = std::string(token);
    // The rejected flag is reset first, so each check's flag belongs to that check alone.
    core::request().request_rejected = false;
    return check_form_timestamp(key);
  }
};

TEST(FormTokenDraws, LengthAndDigitsFollowTheDraws) {
  struct Case {
    std::uint32_t length_draw;
    std::size_t length;
  };
  // The length is 8 + draw mod 9: 8 gives 16 digits, 17 mod 9 = 8 also gives 16, and 0xffffffff
  // mod 9 = 3 gives 11.
  const Case cases[] = {{0, 8}, {8, 16}, {9, 8}, {17, 16}, {0xffffffffu, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length_draw);
    TokenDraws draws{};
    draws[0] = c.length_draw;
    // Digit i from a draw ending in i, so a digit taken from the wrong draw shows.
    for (std::size_t i = 1; i < draws.size(); ++i) draws[i] = 1000u * static_cast<std::uint32_t>(i) + (i - 1) % 10;
    std::string token = token_from_draws(draws);
    // Each draws[i] mod 10 is (i - 1) mod 10, so the token must be a prefix of this repeating
    // digit run.
    EXPECT_EQ(token, std::string("0123456789012345").substr(0, c.length));
    EXPECT_TRUE(is_token_form(token));
  }
}

TEST_F(FormTokenTest, IssuedTokensAreStoredUnderTheKeyAndTimestamp) {
  std::set<std::string> tokens;
  std::set<std::size_t> lengths;
  // 64 random tokens of at least eight digits are taken to be distinct, and lengths drawn from
  // nine choices are taken to differ at least once.
  for (int i = 0; i < 64; ++i) {
    std::string token = issue_form_timestamp("wlan");
    ASSERT_TRUE(is_token_form(token)) << token;
    EXPECT_EQ(setting("wlan"), token);
    EXPECT_EQ(setting("timestamp"), token);
    tokens.insert(token);
    lengths.insert(token.size());
  }
  // Random tokens: no repeats, and more than one length.
  EXPECT_EQ(tokens.size(), 64u);
  EXPECT_GT(lengths.size(), 1u);

  // Another form's token leaves the first one valid.
  std::string wlan = setting("wlan");
  std::string lan = issue_form_timestamp("lan");
  EXPECT_EQ(setting("wlan"), wlan);
  EXPECT_EQ(setting("timestamp"), lan);
}

// Only old values of 8 to 16 digits name a marker; 7 or 17 digits, letters, or a path climbing out
// of /tmp leave their file alone.
TEST_F(FormTokenTest, IssuingRemovesOnlyTheMarkerOfATokenShapedOldValue) {
  struct Case {
    const char* old_value;  // stored under the key before issuing
    const char* file;       // "/tmp/" + old value
    bool removed;
  };
  const Case cases[] = {
      {"12345678", "/tmp/12345678", true},
      {"1234567890123456", "/tmp/1234567890123456", true},
      {"jwt_local", "/tmp/jwt_local", false},
      {"1234567", "/tmp/1234567", false},
      {"12345678901234567", "/tmp/12345678901234567", false},
      {"../www/start.htm", "/www/start.htm", false},
      {"AUTH_login_guest", "/tmp/AUTH_login_guest", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_value);
    write(c.file, "1");
    set("ether", c.old_value);
    issue_form_timestamp("ether");
    EXPECT_EQ(read(c.file).has_value(), !c.removed);
  }
}

TEST_F(FormTokenTest, ATokenIsGoodForOneSubmission) {
  std::string token = issue_form_timestamp("wlan");
  EXPECT_EQ(submit("wlan", token), kTokenAccepted);
  EXPECT_FALSE(core::request().request_rejected);
  // An accepted check removes the key's value, so it reads empty.
  EXPECT_EQ(setting("wlan"), "");

  // Back and submit again: the key is gone.
  EXPECT_EQ(submit("wlan", token), kTokenRejected);
  EXPECT_TRUE(core::request().request_rejected);
  ASSERT_FALSE(console_lines().empty());
  // The emptied key holds no token, so t1 shows nothing and t2 shows the posted token.
  EXPECT_EQ(console_lines().back(), "ERROR: timestamp is not matched. t1: t2:" + token);
}

TEST_F(FormTokenTest, TheFirstOfTwoRenderingsIsStale) {
  std::string first = issue_form_timestamp("wlan");
  std::string second = issue_form_timestamp("wlan");
  ASSERT_NE(first, second);
  EXPECT_EQ(submit("wlan", first), kTokenRejected);
  EXPECT_TRUE(core::request().request_rejected);
  // Issuing again replaced the stored token; the refused one is logged beside it, and the stored
  // token stays for the newer page.
  EXPECT_EQ(console_lines().back(), "ERROR: timestamp is not matched. t1:" + second + " t2:" + first);
  EXPECT_EQ(setting("wlan"), second);
  EXPECT_EQ(submit("wlan", second), kTokenAccepted);
}

TEST_F(FormTokenTest, TheBackupTokenStaysValid) {
  std::string token = issue_form_timestamp("backup_save");
  EXPECT_EQ(submit("backup_save", token), kTokenAccepted);
  // The backup key is never removed, so the same token passes twice.
  EXPECT_EQ(submit("backup_save", token), kTokenAccepted);
  EXPECT_EQ(setting("backup_save"), token);
}

TEST_F(FormTokenTest, AMissingTokenIsRefusedWithTheKey) {
  issue_form_timestamp("wlan");
  EXPECT_EQ(submit("wlan", ""), kTokenRejected);
  EXPECT_TRUE(core::request().request_rejected);
  EXPECT_EQ(console_lines().back(), "ERROR: timestamp for:wlan is NULL");

  // A posted key cannot forge console lines.
  EXPECT_EQ(submit("wlan\nFAKE", ""), kTokenRejected);
  // The newline in the posted key is shown as '?'.
  EXPECT_EQ(console_lines().back(), "ERROR: timestamp for:wlan?FAKE is NULL");
}

TEST_F(FormTokenTest, SettingsThatAreNotTokensAreNeitherMatchedShownNorRemoved) {
  // A posted form key may name any setting; only a stored token can match.
  struct Case {
    const char* key;
    const char* value;
  };
  // Numeric values of 7 and 17 digits fall outside the token lengths, so even a post equal to the
  // stored value is refused.
  const Case cases[] = {
      {"http_passwd", "password"},
      {"wl_wpa2_psk", "1234567"},
      {"pin_code", "12345678901234567"},
      {"lan_ipaddr", "192.168.1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    set(c.key, c.value);
    EXPECT_EQ(submit(c.key, c.value), kTokenRejected);
    EXPECT_TRUE(core::request().request_rejected);
    EXPECT_EQ(setting(c.key), c.value);
    // t1 stays empty: a stored value that is not a token never reaches the console.
    EXPECT_EQ(console_lines().back(), std::string("ERROR: timestamp is not matched. t1: t2:") + c.value);
  }
}

TEST_F(FormTokenTest, GuestsGetFreshTokensAndAreChecked) {
  set("guest_enable", "1");
  set("http_guestname", "guest");
  set("http_loginname", "guest");
  set("timestamp", "11111111");
  std::string token = issue_form_timestamp("wlan");
  EXPECT_NE(token, "11111111");
  EXPECT_EQ(setting("wlan"), token);
  EXPECT_EQ(submit("wlan", ""), kTokenRejected);
  // The value under timestamp is not what the check compares; only the token stored under the form
  // key passes.
  EXPECT_EQ(submit("wlan", "11111111"), kTokenRejected);
  EXPECT_EQ(submit("wlan", token), kTokenAccepted);
}

}  // namespace
}  // namespace orvik::template_
