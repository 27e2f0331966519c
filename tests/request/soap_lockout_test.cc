// Lock-out and registration through the real binary: five wrong logins lock
// a client for thirty seconds, the lock refuses every secret before it is
// compared, a hardware address cannot escape by changing its User-Agent, and
// Authenticate registers exactly its own (address, User-Agent) pair.
#include <gtest/gtest.h>

#include "request/soap_test_support.h"

namespace orvik::test {
namespace {

SoapCall login_with(std::string_view password, const Phone& from = kPhone) {
  return {.action = "SOAPLogin",
          .inputs = {{"Username", "admin"}, {"Password", std::string(password)}},
          .from = from};
}

SoapCall authenticate(std::string_view password, const Phone& from = kPhone) {
  return {.service = "ParentalControl",
          .action = "Authenticate",
          .inputs = {{"NewUsername", "admin"}, {"NewPassword", std::string(password)}},
          .from = from};
}

SoapCall start(const Phone& from, std::optional<std::string> cookie = std::nullopt) {
  return {.action = "ConfigurationStarted", .from = from, .cookie = std::move(cookie)};
}

TEST(SoapLockout, FiveWrongLoginsLockForThirtySeconds) {
  SoapBox box;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(box.code(login_with("wrong")), "401");
  EXPECT_NE(box.file("/tmp/soap_block_table").find("count1=5;"), std::string::npos);
  EXPECT_NE(box.file("/tmp/soap_block_table").find("locked_time1=1030;"), std::string::npos);

  // Locked: the right password is refused without a comparison, and the
  // refusal is not another failure.
  box.set_uptime(1030);
  EXPECT_EQ(box.code(login_with("password")), "401");
  EXPECT_NE(box.file("/tmp/soap_block_table").find("count1=5;"), std::string::npos);
  // Another app on the same phone is another client.
  EXPECT_EQ(box.code(login_with("password", kPhoneOtherApp)), "000");

  box.set_uptime(1031);
  EXPECT_EQ(box.code(login_with("password")), "000");
  EXPECT_EQ(box.file("/tmp/soap_block_table"), "num=0;\n");
}

TEST(SoapLockout, ASuccessInBetweenStartsTheCountAgain) {
  SoapBox box;
  for (int i = 0; i < 4; ++i) box.code(login_with("wrong"));
  EXPECT_EQ(box.code(login_with("password")), "000");
  for (int i = 0; i < 4; ++i) box.code(login_with("wrong"));
  EXPECT_EQ(box.code(login_with("password")), "000");
}

// Every way a locked client could present a secret is closed: its session
// token, the Basic pass and Authenticate, not only SOAPLogin.
TEST(SoapLockout, TheLockClosesEverySecret) {
  SoapBox box;
  const std::string cookie = box.login();
  for (int i = 0; i < 5; ++i) box.code(login_with("wrong"));
  EXPECT_EQ(box.code(start(kPhone, cookie)), "401");
  Response basic = box.call({.service = "DeviceInfo",
                             .action = "GetInfo",
                             .authorization = "Basic " + auth::base64_text("admin:password")});
  EXPECT_EQ(response_code(basic), "401");
  EXPECT_EQ(box.code(authenticate("password")), "401");
  EXPECT_EQ(box.file("/tmp/soap_last_mac"), "");

  box.set_uptime(1031);
  EXPECT_EQ(box.code(start(kPhone, cookie)), "000");
}

TEST(SoapLockout, ChangingTheUserAgentDoesNotBuyGuesses) {
  SoapBox box;
  for (int i = 0; i < 10; ++i) {
    std::string agent = "Guesser/" + std::to_string(i);
    EXPECT_EQ(box.code(login_with("guess" + std::to_string(i), {kPhone.address, kPhone.mac, agent.c_str()})),
              "401");
  }
  // The whole address is locked, whatever it sends; the tablet is not.
  EXPECT_EQ(box.code(login_with("password", {kPhone.address, kPhone.mac, "Guesser/new"})), "401");
  EXPECT_EQ(box.code(login_with("password")), "401");
  EXPECT_EQ(box.code(login_with("password", kTablet)), "000");
  box.set_uptime(1031);
  EXPECT_EQ(box.code(login_with("password")), "000");
}

TEST(SoapLockout, RefusedSessionChecksCount) {
  SoapBox box;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(box.code(start(kPhone, "jwt_local=forged")), "401");
  EXPECT_EQ(box.code(login_with("password")), "401");
}

TEST(SoapRegistration, AuthenticateRegistersItsOwnPair) {
  SoapBox box;
  EXPECT_EQ(box.code(start(kPhone)), "401");
  Response r = box.call(authenticate("password"));
  EXPECT_NE(r.body.find("<m:AuthenticateResponse xmlns:m=\"urn:TARVONE-ROUTER:service:ParentalControl:1\">"),
            std::string::npos);
  EXPECT_EQ(response_code(r), "000");
  EXPECT_EQ(box.file("/tmp/soap_last_mac"), "02:11:22:33:44:55\n");
  EXPECT_EQ(box.file("/tmp/soap_user_agent"), std::string(kPhone.agent) + "\n");
  EXPECT_EQ(box.setting("soap_last_ip"), "192.168.1.2");
  EXPECT_EQ(box.setting("soap_last_access"), "1000");
  EXPECT_EQ(box.code(start(kPhone)), "000");
  // Registered once, however often it authenticates.
  EXPECT_EQ(box.code(authenticate("password")), "000");
  EXPECT_EQ(box.file("/tmp/soap_last_mac"), "02:11:22:33:44:55\n");

  // The same address with another User-Agent, or the same User-Agent on
  // another address, is no registered pair.
  EXPECT_EQ(box.code(start(kPhoneOtherApp)), "401");
  EXPECT_EQ(box.code(start(kTablet)), "401");
}

// Lists where the address of one client and the User-Agent of another both
// stand: the pair is not registered.
TEST(SoapRegistration, HalvesOfTwoPairsAreNoPair) {
  SoapBox box;
  box.write("/tmp/soap_last_mac", "02:11:22:33:44:55\n02:11:22:33:44:66\n");
  box.write("/tmp/soap_user_agent", std::string(kPhoneOtherApp.agent) + "\n" + kPhone.agent + "\n");
  EXPECT_EQ(box.code(start(kPhone)), "401");
  EXPECT_EQ(box.code(start(kPhoneOtherApp)), "000");
  EXPECT_EQ(box.code(start(kTablet)), "000");
}

TEST(SoapRegistration, AFailedAuthenticateRemovesOnlyItsOwnPair) {
  SoapBox box;
  EXPECT_EQ(box.code(authenticate("password", kTablet)), "000");
  EXPECT_EQ(box.code(authenticate("password", kPhone)), "000");
  EXPECT_EQ(box.code(authenticate("password", kPhoneOtherApp)), "000");
  EXPECT_EQ(box.code(authenticate("wrong", kPhone)), "401");
  EXPECT_EQ(box.file("/tmp/soap_last_mac"), "02:11:22:33:44:66\n02:11:22:33:44:55\n");
  EXPECT_EQ(box.file("/tmp/soap_user_agent"),
            std::string(kTablet.agent) + "\n" + kPhoneOtherApp.agent + "\n");
  EXPECT_EQ(box.code(start(kPhone)), "401");
  EXPECT_EQ(box.code(start(kTablet)), "000");
  EXPECT_EQ(box.code(start(kPhoneOtherApp)), "000");
  // Nothing of this ran through a shell.
  for (const std::string& line : box.journal()) EXPECT_EQ(line.find("soap_"), std::string::npos) << line;
}

// An unknown hardware address or an empty User-Agent is never registered.
TEST(SoapRegistration, NoAddressNoRegistration) {
  SoapBox box;
  const Phone unknown{"192.168.1.77", "", "App"};
  const Phone no_agent{kPhone.address, kPhone.mac, ""};
  EXPECT_EQ(box.code(authenticate("password", unknown)), "000");
  EXPECT_EQ(box.code(authenticate("password", no_agent)), "000");
  EXPECT_EQ(box.file("/tmp/soap_last_mac"), "");
  EXPECT_EQ(box.code(start(unknown)), "401");
  EXPECT_EQ(box.code(start(no_agent)), "401");
}

}  // namespace
}  // namespace orvik::test
