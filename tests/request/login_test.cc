// Web login through the real binary: the life of an administrator session
// with the clock moved through <root>/proc/uptime, the challenges, logout
// and the forced prompt after it.
#include <gtest/gtest.h>

#include "auth/tokens.h"
#include "request/login_test_support.h"

namespace orvik::test {
namespace {

TEST(Login, AdministratorSessionFromPromptToIdleLimit) {
  LoginBox box;
  box.set_uptime(1000);

  // No credentials: the challenge, with a token for this client.
  Response r = box.get(kClientA, std::nullopt);
  EXPECT_EQ(r.status_line, "HTTP/1.0 401 Unauthorized");
  EXPECT_TRUE(r.has_header("WWW-Authenticate: Basic realm=\"TARVONE ZT640\""));
  std::string cookie = r.header("Set-Cookie").value_or("");
  ASSERT_TRUE(cookie.starts_with("auth_token=") && cookie.ends_with("; Path=/;")) << cookie;
  std::string token = cookie.substr(11, cookie.size() - 11 - 9);
  EXPECT_EQ(box.file("/tmp/auth_token_02:11:22:33:44:55"), token);
  EXPECT_EQ(box.file("/tmp/jwt_local"), token);
  EXPECT_EQ(token.substr(0, token.find('.')), auth::base64_text(R"({"typ":"JWT","alg":"HS256"})"));
  EXPECT_NE(token.find("." + auth::base64_text(auth::token_claims("", 1000)) + "."),
            std::string::npos);
  EXPECT_EQ(r.body, kChallengePage);
  EXPECT_EQ(box.code("/tmp/AUTH_no_need_auth"), 1);
  EXPECT_EQ(box.file("/tmp/access_device_list"), kDeviceA + "\n");

  // The credentials: the session is recorded and stamped.
  r = box.get(kClientA, kAdmin);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "PAGE");
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.2");
  EXPECT_EQ(box.file("/tmp/AUTH_login_mac"), "02:11:22:33:44:55");
  EXPECT_EQ(box.file("/tmp/AUTH_login_dev"), "br0");
  EXPECT_EQ(box.file("/tmp/AUTH_login_time"), "1000");
  EXPECT_EQ(box.file("/tmp/" + kDeviceA), "1000");
  EXPECT_EQ(box.setting("http_loginname"), "admin");
  EXPECT_EQ(box.setting("wan_remote_mac"), "02:11:22:33:44:55");
  EXPECT_TRUE(box.syslog_has("[admin login] from source 192.168.1.2,"));

  // Active: each request stamps the session.
  box.set_uptime(1300);
  EXPECT_EQ(box.get(kClientA, kAdmin).status, 200);
  EXPECT_EQ(box.file("/tmp/AUTH_login_time"), "1300");

  // More than 300 idle seconds: log in again.
  box.set_uptime(1601);
  r = box.get(kClientA, kAdmin);
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");
  EXPECT_EQ(box.get(kClientA, kAdmin).status, 200);
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.2");
}

TEST(Login, SecondMachineIsRefusedUntilTheFirstIsIdleThenTakesOver) {
  LoginBox box;
  box.signed_in(kClientA, 1000);

  box.set_uptime(1100);
  Response r = box.get(kClientB, kAdmin);
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("location.href=\"multi_login.html\""), std::string::npos);
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.2");
  EXPECT_EQ(box.get(kClientA, kAdmin).body, "PAGE");  // the holder carries on

  // A is idle: its session ends, B gets the prompt once and then the session.
  box.set_uptime(1100 + 301);
  EXPECT_EQ(box.get(kClientB, kAdmin).status, 401);
  EXPECT_EQ(box.get(kClientB, kAdmin).body, "PAGE");
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.3");
  EXPECT_EQ(box.file("/tmp/AUTH_login_mac"), "02:11:22:33:44:66");

  // Now A is the second machine.
  EXPECT_NE(box.get(kClientA, kAdmin).body.find("multi_login.html"), std::string::npos);
}

// C is on another interface, so the collision check lets it through and the
// session rules decide. Taking over from an idle holder records C's machine
// too: A coming back is the second machine, not "the holder under a new
// address" that could take the session back from C without a prompt.
TEST(Login, TakeoverFromAnIdleHolderRecordsTheNewMachine) {
  LoginBox box;
  box.signed_in(kClientA, 1000);

  box.set_uptime(1000 + 301);
  EXPECT_EQ(box.get(kClientC, kAdmin).body, "PAGE");
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.4");
  EXPECT_EQ(box.file("/tmp/AUTH_login_mac"), "02:11:22:33:44:77");
  EXPECT_EQ(box.file("/tmp/AUTH_login_dev"), "ath0");
  EXPECT_EQ(box.file("/tmp/AUTH_login_time"), "1301");
  EXPECT_TRUE(box.syslog_has("[remote login] from source 192.168.1.4,"));

  box.set_uptime(1310);
  Response r = box.get(kClientA, kAdmin);
  EXPECT_NE(r.body.find("multi_login.html"), std::string::npos) << r.body;
  EXPECT_TRUE(box.syslog_has("[admin login failure] from source 192.168.1.2,"));
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.4");
  EXPECT_EQ(box.get(kClientC, kAdmin).body, "PAGE");
}

TEST(Login, SameMachineUnderANewAddressKeepsTheSession) {
  LoginBox box;
  box.signed_in(kClientA, 1000);
  box.set_uptime(1010);
  Response r = box.get(kClientA2, kAdmin);  // same MAC, new address
  EXPECT_EQ(r.body, "PAGE");
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.9");
  EXPECT_EQ(box.file("/tmp/AUTH_login_time"), "1010");
}

TEST(Login, RequestWithoutCredentialsFromTheHolderEndsTheSession) {
  LoginBox box;
  box.signed_in(kClientA, 1000);
  EXPECT_EQ(box.get(kClientA, std::nullopt).status, 401);
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");
}

TEST(Login, LogoutForcesOnePromptEvenWithValidCachedCredentials) {
  LoginBox box;
  box.signed_in(kClientA, 1000);
  // An address-conflict page ends the caller's login.
  box.set("static_conflict", "1");
  EXPECT_NE(box.get(kClientA, kAdmin).body.find("BRS_wanlan_conflict.html"), std::string::npos);
  box.set("static_conflict", "0");
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");
  EXPECT_EQ(box.code("/tmp/AUTH_no_need_auth"), 0);

  Response r = box.get(kClientA, kAdmin);
  EXPECT_EQ(r.status, 401);
  EXPECT_FALSE(box.syslog_has("login failure"));  // a forced prompt is no failure
  EXPECT_EQ(box.get(kClientA, kAdmin).body, "PAGE");
}

TEST(Login, LogoutNoticeOnTheStartPagesThenThePrompt) {
  LoginBox box;
  box.signed_in(kClientA, 1000);
  box.write("/www/index.htm", "INDEX");
  box.write("/tmp/AUTH_logout_time", "1000");  // a logout this second
  box.write_code("/tmp/AUTH_no_need_auth", 0);

  Response r = box.get(kClientA, kAdmin, "/www/index.htm");
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("setTimeout(function(){\nlocation.href=\"/index.htm\";\n}, 1000);"),
            std::string::npos)
      << r.body;
  EXPECT_EQ(box.file("/tmp/AUTH_logout_delay"), "1");

  box.set_uptime(1001);
  EXPECT_EQ(box.get(kClientA, kAdmin, "/www/index.htm").status, 401);
  EXPECT_EQ(box.file("/tmp/AUTH_logout_time"), "");
  EXPECT_EQ(box.file("/tmp/AUTH_logout_delay"), "0");
  EXPECT_EQ(box.get(kClientA, kAdmin, "/www/index.htm").body, "INDEX");
}

TEST(Login, ThreeChallengesThenTheRecoveryPage) {
  LoginBox box;
  box.set_uptime(1000);
  const std::string wrong = basic("admin:wrong");
  EXPECT_EQ(box.get(kClientA, std::nullopt).status, 401);
  EXPECT_EQ(box.get(kClientA, wrong).status, 401);
  EXPECT_EQ(box.get(kClientA, wrong).status, 401);
  EXPECT_EQ(box.file("/tmp/AUTH_login_error"), "eee");
  Response r = box.get(kClientA, wrong);
  EXPECT_EQ(r.status_line, "HTTP/1.0 200 OK");
  EXPECT_FALSE(r.header("WWW-Authenticate"));
  EXPECT_FALSE(r.header("Set-Cookie"));
  EXPECT_EQ(r.body, kChallengePage);  // its script goes to /unauth.cgi
  EXPECT_EQ(box.file("/tmp/AUTH_login_error"), "");
  EXPECT_EQ(box.get(kClientA, wrong).status, 401);  // and the count starts again
  EXPECT_TRUE(box.syslog_has("[admin login failure] from source 192.168.1.2,"));

  // Another browser starts its own count; right credentials clear it.
  box.get(kClientA, wrong, "/www/a.htm", "OtherBrowser/1.0");
  EXPECT_EQ(box.file("/tmp/AUTH_login_browser"), "02_11_22_33_44_55OtherBrowser_1_0");
  EXPECT_EQ(box.file("/tmp/AUTH_login_error"), "e");
  EXPECT_EQ(box.get(kClientA, kAdmin).status, 200);
  EXPECT_EQ(box.file("/tmp/AUTH_login_error"), "");
}

TEST(Login, CredentialRules) {
  const std::string long_password(121, 'p');  // "admin:" and it make 127 bytes
  struct Case {
    std::string passwd;       // http_passwd
    std::string guestpwd;     // http_guestpwd, guests enabled
    std::string credentials;  // decoded
    bool accepted;
  };
  const Case cases[] = {
      {"", "guest", "admin:", true},  // empty password: just the name and ':'
      {"", "guest", "admin:x", false},
      {"password", "guest", "admin:password", true},
      {"password", "guest", "admin:passwor", false},
      {"password", "guest", "admin:password ", false},
      {"password", "guest", "guest:guest", true},
      {"password", "myadminpw", "guest:myadminpw", false},  // holds the administrator name
      {long_password, "guest", "admin:" + long_password, true},
      // Longer than 127 bytes: refused, not cut down to the right password.
      {long_password, "guest", "admin:" + long_password + "junk", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credentials.substr(0, 30));
    LoginBox box;
    box.set("http_passwd", c.passwd);
    box.set("guest_enable", "1");
    box.set("http_guestpwd", c.guestpwd);
    box.write_code("/tmp/AUTH_no_need_auth", 1);
    box.set_uptime(1000);
    EXPECT_EQ(box.get(kClientA, basic(c.credentials)).status, c.accepted ? 200 : 401);
    EXPECT_EQ(box.code("/tmp/AUTH_nullpass"), c.passwd.empty() ? 1 : 0);
  }
}

TEST(Login, ChangeOfUserChallengesThenLogsTheOldUserOut) {
  LoginBox box;
  box.signed_in(kClientA, 1000);
  box.write("/www/change_user.html", "CHANGE");
  Response r = box.get(kClientA, kAdmin, "/www/change_user.html");
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(box.code("/tmp/AUTH_login_change"), 1);
  r = box.get(kClientA, kAdmin, "/www/change_user.html");
  EXPECT_EQ(r.body,
            "<html><head>\n<script>\n\tlocation.href=\"index.htm\";\n</script>\n</head>\n"
            "<body bgcolor=\"#ffffff\">\n</body>\n</html>\n");
  EXPECT_EQ(box.code("/tmp/AUTH_login_change"), 0);
  EXPECT_EQ(box.code("/tmp/AUTH_no_need_auth"), 1);
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");
}

TEST(Login, TermsNotAcceptedShowTheConditionsPageAfterTheLogin) {
  LoginBox box;
  box.signed_in(kClientA, 1000);
  box.set("set_simple_TC", "0");
  box.write("/www/simple_conditions.html", "TERMS");
  EXPECT_EQ(box.get(kClientA, kAdmin).body, "TERMS");
  EXPECT_EQ(box.get(kClientA, std::nullopt).status, 401);
}

TEST(Login, ConsoleNotesOnlyWithTheAuthSetting) {
  LoginBox box;
  box.set_uptime(1000);
  box.get(kClientA, std::nullopt);
  EXPECT_EQ(box.console().find("Restful-cgi"), std::string::npos);
  box.set("auth", "1");
  box.get(kClientA, std::nullopt);
  EXPECT_NE(box.console().find("Restful-cgi---------- handle_http_request "), std::string::npos);
}

}  // namespace
}  // namespace orvik::test
