/*
 * Tests the session table on a temporary root: file format and renewal in place, idle and hourly
 * expiry, refusals and whether they count as failures, lockout, the 256-record limit, logout and
 * cookie parsing. The fixture clears the shared request state before and after each test, and each
 * token check first sets the device clock the gate reads to the test's time.
 */
#include "soap/soap_sessions.h"

#include <gtest/gtest.h>

#include "platform/sandbox_fixture_test.h"
#include "soap/soap_lockout.h"

namespace orvik::soap {
namespace {

// Same User-Agent, different hardware address from the tablet, so the two are separate sessions.
const SoapClient kPhone = make_client("192.168.1.2", "02:11:22:33:44:55", "App/1.0");
const SoapClient kTablet = make_client("192.168.1.3", "02:11:22:33:44:66", "App/1.0");

class SoapSessionTable : public ::testing::Test {
 protected:
  platform::testing::TempRoot root;
  // Clears state left by an earlier test so the client and lockout state start empty.
  SoapSessionTable() { soap_state() = {}; }
  ~SoapSessionTable() override { soap_state() = {}; }
  std::string open(const SoapClient& c, long now) {
    std::string token;
    EXPECT_EQ(soap_open_session(c, now, token), Opened::written);
    return token;
  }
  // The gate reads the device clock: keep it at the test's time.
  void at(long now) { root.write("/proc/uptime", std::to_string(now) + ".00 0.00\n"); }
  // Sets the clock and the calling client before checking, because the check takes the client from
  // shared state rather than from an argument.
  bool check_as(const SoapClient& c, std::string_view cookie, long now) {
    at(now);
    soap_state() = {};
    soap_state().client = c;
    return soap_token_check(cookie, now);
  }
};

// Opened at 1000 and 1001, the records get idle deadlines 1300 and 1301 and expiries 4600 and
// 4601, numbered in opening order.
TEST_F(SoapSessionTable, FileFormatAndRenewalInPlace) {
  std::string a = open(kPhone, 1000);
  std::string b = open(kTablet, 1001);
  EXPECT_EQ(root.read("/tmp/soap_sessions"),
            "idle_timeout1=1300;\nagent1=App/1.0;\nmac1=02:11:22:33:44:55;\ntoken1=" + a +
                ";\nexpire1=4600;\nidle_timeout2=1301;\nagent2=App/1.0;\nmac2=02:11:22:33:44:66;\n"
                "token2=" + b + ";\nexpire2=4601;\nnum=2;\n");
  // The most recently issued token is also expected in /tmp/jwt_local.
  EXPECT_EQ(root.read("/tmp/jwt_local"), b);
  // Renewal at 1100 keeps the phone in record 1 with a new token and expiry 4700.
  std::string a2 = open(kPhone, 1100);
  std::vector<SoapSession> s = read_sessions(1100);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].token, a2);
  EXPECT_EQ(s[0].expiry, 4700);
  EXPECT_NE(a2, a);
}

// Checked at 1299 the deadline moves to 1599; at 1599 it is still valid and moves to 1899; at 1900
// the session is past its idle deadline, gone from the table, and refused.
TEST_F(SoapSessionTable, TheTokenAdmitsItsOwnClientAndMovesTheIdleDeadline) {
  std::string token = open(kPhone, 1000);
  EXPECT_TRUE(check_as(kPhone, "lang=en; jwt_local=" + token + "; x=1", 1299));
  EXPECT_EQ(read_sessions(1299)[0].idle_deadline, 1599);
  EXPECT_TRUE(check_as(kPhone, "jwt_local=" + token, 1599));
  EXPECT_FALSE(check_as(kPhone, "jwt_local=" + token, 1900));  // idle too long
  EXPECT_TRUE(read_sessions(1900).empty());
}

using CookieOf = std::optional<std::string> (*)(const std::string& token);

// Each case opens a fresh phone session at 1000 and presents a cookie. "counted" is whether the
// refusal leaves a failure in the block table: only a wrong or empty token reaches the comparison,
// while a missing cookie or session refuses earlier. At 4601 the session is past its 4600 expiry.
TEST_F(SoapSessionTable, RefusedTokens) {
  const SoapClient other_agent = make_client(kPhone.address, kPhone.mac, "App/1.1");
  struct Case {
    const char* what;
    SoapClient client;
    CookieOf cookie;
    long now;
    bool counted;
  } cases[] = {
      {"no cookie", kPhone, [](const std::string&) -> std::optional<std::string> { return {}; },
       1001, false},
      {"no jwt_local", kPhone,
       [](const std::string& t) -> std::optional<std::string> { return "auth_token=" + t; }, 1001,
       false},
      {"another User-Agent", other_agent,
       [](const std::string& t) -> std::optional<std::string> { return "jwt_local=" + t; }, 1001,
       false},
      {"another client", kTablet,
       [](const std::string& t) -> std::optional<std::string> { return "jwt_local=" + t; }, 1001,
       false},
      {"a wrong token", kPhone,
       [](const std::string& t) -> std::optional<std::string> { return "jwt_local=" + t + "x"; },
       1001, true},
      {"an empty token", kPhone,
       [](const std::string&) -> std::optional<std::string> { return "jwt_local="; }, 1001, true},
      {"past the hour", kPhone,
       [](const std::string& t) -> std::optional<std::string> { return "jwt_local=" + t; }, 4601,
       false},
  };
  for (const Case& c : cases) {
    // Both tables are emptied per case so each case's count and session stand alone.
    root.write("/tmp/soap_block_table", "");
    root.write("/tmp/soap_sessions", "");
    const std::optional<std::string> cookie = c.cookie(open(kPhone, 1000));
    at(c.now);
    soap_state() = {};
    soap_state().client = c.client;
    EXPECT_FALSE(soap_token_check(cookie, c.now)) << c.what;
    EXPECT_EQ(!read_block_table(c.now).empty(), c.counted) << c.what;
  }
}

// Five failures lock the phone: at 1010 the right token is refused without comparison and the
// count stays 5, and by 1031 the same token is admitted again.
TEST_F(SoapSessionTable, ALockedClientsTokenIsNotCompared) {
  std::string token = open(kPhone, 1000);
  for (int i = 0; i < 5; ++i) soap_record_failure(kPhone, 1000);
  EXPECT_FALSE(check_as(kPhone, "jwt_local=" + token, 1010));
  EXPECT_EQ(read_block_table(1010)[0].count, 5);  // the refusal is not another failure
  EXPECT_TRUE(check_as(kPhone, "jwt_local=" + token, 1031));
}

// Clients differ only by User-Agent, so 256 distinct sessions fill the table and a 257th client is
// refused.
TEST_F(SoapSessionTable, TheTableHoldsTwoHundredFiftySixSessions) {
  for (int i = 0; i < 256; ++i) open(make_client("10.0.0.1", "m", "App " + std::to_string(i)), 1000);
  std::string token;
  EXPECT_EQ(soap_open_session(kPhone, 1000, token), Opened::table_full);
  EXPECT_EQ(read_sessions(1000).size(), 256u);
  // An existing client still renews its place.
  EXPECT_EQ(soap_open_session(make_client("10.0.0.1", "m", "App 7"), 1000, token), Opened::written);
}

TEST_F(SoapSessionTable, LogoutEndsOnlyTheCallersSession) {
  open(kPhone, 1000);
  open(kTablet, 1000);
  EXPECT_TRUE(soap_close_session(kPhone, 1001));
  std::vector<SoapSession> s = read_sessions(1001);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].mac, kTablet.mac);
  // Closing with no matching session still rewrites the table and succeeds.
  EXPECT_TRUE(soap_close_session(kPhone, 1001));  // none left: still written
}

TEST_F(SoapSessionTable, PresentedToken) {
  EXPECT_EQ(presented_token("a=1; jwt_local=x.y.z; b=2"), "x.y.z");
  EXPECT_EQ(presented_token("jwt_local=" + std::string(600, 't')), std::string(511, 't'));
  // A cookie without the "jwt_local=" name gives no token.
  EXPECT_EQ(presented_token("jwt=1"), std::nullopt);
}

}  // namespace
}  // namespace orvik::soap
