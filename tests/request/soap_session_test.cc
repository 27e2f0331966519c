// App sessions through the real binary: SOAPLogin and its cookie, calls with
// the token, idle and absolute expiry with the clock moved, logout, the Basic
// pass and the device's own address.
#include <gtest/gtest.h>

#include <algorithm>

#include "request/soap_test_support.h"

namespace orvik::test {
namespace {

// A call that needs a session; its service is built, so an admitted call
// answers 000.
SoapCall start(const Phone& from, std::optional<std::string> cookie) {
  return {.action = "ConfigurationStarted", .from = from, .cookie = std::move(cookie)};
}

TEST(SoapSession, LoginTokenIdleLimitAndHour) {
  SoapBox box;
  EXPECT_EQ(box.code(start(kPhone, std::nullopt)), "401");

  Response r = box.call({.action = "SOAPLogin",
                         .inputs = {{"Username", "admin"}, {"Password", "password"}}});
  EXPECT_EQ(response_code(r), "000");
  const std::string token = cookie_token(r);
  ASSERT_FALSE(token.empty());
  EXPECT_TRUE(r.headers.ends_with("Set-Cookie: jwt_local=" + token + "\r\n")) << r.headers;
  EXPECT_EQ(box.file("/tmp/jwt_local"), token);
  EXPECT_EQ(box.file("/tmp/soap_sessions"),
            "idle_timeout1=1300;\nagent1=TarvoneApp/3.1 (Android 13);\nmac1=02:11:22:33:44:55;\n"
            "token1=" + token + ";\nexpire1=4600;\nnum=1;\n");
  // Only the login's answer carries the cookie.
  const std::string cookie = "jwt_local=" + token;
  r = box.call(start(kPhone, cookie));
  EXPECT_EQ(response_code(r), "000");
  EXPECT_FALSE(r.header("Set-Cookie"));

  box.set_uptime(1299);
  EXPECT_EQ(box.code(start(kPhone, cookie)), "000");  // the idle deadline moves to 1599
  box.set_uptime(1599);
  EXPECT_EQ(box.code(start(kPhone, cookie)), "000");
  box.set_uptime(1900);
  EXPECT_EQ(box.code(start(kPhone, cookie)), "401");  // idle more than 300 seconds
  EXPECT_NE(box.file("/tmp/soap_block_table").find("count1=1;"), std::string::npos);

  // Kept busy, a session still ends an hour after login.
  box.set_uptime(2000);
  std::string fresh = box.login();
  for (long t = 2250; t <= 5600; t += 250) {
    box.set_uptime(t);
    EXPECT_EQ(box.code(start(kPhone, fresh)), "000") << t;
  }
  box.set_uptime(5601);
  EXPECT_EQ(box.code(start(kPhone, fresh)), "401");
}

TEST(SoapSession, ACookieIsTheClientsOwn) {
  SoapBox box;
  const std::string cookie = box.login(kPhone);
  EXPECT_EQ(box.code(start(kPhoneOtherApp, cookie)), "401");
  EXPECT_EQ(box.code(start(kTablet, cookie)), "401");
  EXPECT_EQ(box.code(start(kPhone, cookie + "x")), "401");
  EXPECT_EQ(box.code(start(kPhone, cookie)), "000");
}

TEST(SoapSession, LoginRefusals) {
  SoapBox box;
  struct Case {
    const char* what;
    Inputs inputs;
    bool counted;
  } cases[] = {
      {"no password", {{"Username", "admin"}}, false},
      {"no user name", {{"Password", "password"}}, false},
      {"wrong password", {{"Username", "admin"}, {"Password", "Password"}}, true},
      {"wrong user name", {{"Username", "Admin"}, {"Password", "password"}}, true},
      {"a password with a prefix of the right one", {{"Username", "admin"}, {"Password", "passwor"}}, true},
      {"the guest's credentials", {{"Username", "guest"}, {"Password", "guest"}}, true},
  };
  for (const Case& c : cases) {
    box.remove("/tmp/soap_block_table");
    EXPECT_EQ(box.code({.action = "SOAPLogin", .inputs = c.inputs}), "401") << c.what;
    EXPECT_EQ(box.file("/tmp/soap_block_table").find("count1=1;") != std::string::npos, c.counted)
        << c.what;
  }
  EXPECT_EQ(box.file("/tmp/soap_sessions"), "");
}

TEST(SoapSession, PasswordEntitiesAreDecodedOnce) {
  SoapBox box;
  box.set("http_passwd", "a<b>&c");
  EXPECT_EQ(box.code({.action = "SOAPLogin",
                      .inputs = {{"Username", "admin"}, {"Password", "a&lt;b&gt;&c"}}}),
            "000");
  // "&amp;" is not one of the page scripts' entities: it stays as it is.
  EXPECT_EQ(box.code({.action = "SOAPLogin",
                      .inputs = {{"Username", "admin"}, {"Password", "a&lt;b&gt;&amp;c"}}}),
            "401");
}

// The cookie carries the token of this login even when /tmp/jwt_local
// cannot be replaced (or another login replaced it meanwhile).
TEST(SoapSession, TheCookieIsThisLoginsToken) {
  SoapBox box;
  box.write("/tmp/jwt_local/blocker", "");
  Response r = box.call({.action = "SOAPLogin",
                         .inputs = {{"Username", "admin"}, {"Password", "password"}}});
  ASSERT_EQ(response_code(r), "000");
  const std::string token = cookie_token(r);
  EXPECT_NE(box.file("/tmp/soap_sessions").find("token1=" + token + ";"), std::string::npos);
  EXPECT_EQ(box.code(start(kPhone, "jwt_local=" + token)), "000");
}

// A table holds one field per line: line breaks in a User-Agent cannot
// add fields, and the client is the same with or without them.
TEST(SoapSession, AUserAgentCannotWriteTableLines) {
  SoapBox box;
  const std::string cookie = box.login(kPhone);
  const Phone crafted{kTablet.address, kTablet.mac, "E;\r\ntoken1=forged;\nexpire1=9;\tnum=1"};
  const std::string crafted_cookie = box.login(crafted);
  const std::string table = box.file("/tmp/soap_sessions");
  EXPECT_NE(table.find("\nagent2=E;token1=forged;expire1=9;num=1;\n"), std::string::npos) << table;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 11);
  EXPECT_EQ(box.code(start(kPhone, "jwt_local=forged")), "401");
  EXPECT_EQ(box.code(start(kPhone, cookie)), "000");
  EXPECT_EQ(box.code(start({kTablet.address, kTablet.mac, "E;token1=forged;expire1=9;num=1"},
                           crafted_cookie)),
            "000");
}

TEST(SoapSession, LogoutEndsTheSession) {
  SoapBox box;
  const std::string cookie = box.login(kPhone);
  const std::string other = box.login(kTablet);
  EXPECT_EQ(box.code({.action = "SOAPLogout", .cookie = cookie}), "000");
  EXPECT_EQ(box.code(start(kPhone, cookie)), "401");
  EXPECT_EQ(box.code(start(kTablet, other)), "000");
}

TEST(SoapSession, TheTwoHundredFiftySeventhSessionIsRefused) {
  SoapBox box;
  std::string table;
  for (int n = 1; n <= 256; ++n) {
    table += "idle_timeout" + std::to_string(n) + "=1300;\nagent" + std::to_string(n) + "=App " +
             std::to_string(n) + ";\nmac" + std::to_string(n) + "=02:00:00:00:00:01;\ntoken" +
             std::to_string(n) + "=t;\nexpire" + std::to_string(n) + "=4600;\n";
  }
  box.write("/tmp/soap_sessions", table + "num=256;\n");
  EXPECT_EQ(box.code({.action = "SOAPLogin",
                      .inputs = {{"Username", "admin"}, {"Password", "password"}}}),
            "503");
  box.set_uptime(1301);  // all of them idle too long
  EXPECT_EQ(box.code({.action = "SOAPLogin",
                      .inputs = {{"Username", "admin"}, {"Password", "password"}}}),
            "000");
}

// The short list of actions the administrator's Basic credentials open.
// An admitted call reaches its handler (404 while the service is not built
// yet, 000 for a wireless reader); a refused one answers 401.
TEST(SoapSession, TheBasicPassTakesTheAdministratorOnly) {
  SoapBox box;
  box.set("guest_enable", "1");
  const std::string admin = "Basic " + auth::base64_text("admin:password");
  struct Case {
    const char* what;
    std::string service, action;
    std::optional<std::string> authorization;
    std::string code;
    bool counted;
  } cases[] = {
      {"administrator, listed action", "DeviceInfo", "GetInfo", admin, "404", false},
      {"administrator, listed 5 GHz action", "WLANConfiguration", "Get5GWPASecurityKeys", admin, "000",
       false},
      {"administrator, action not listed", "DeviceInfo", "GetSysUpTime", admin, "401", true},
      {"guest", "DeviceInfo", "GetInfo", "Basic " + auth::base64_text("guest:guest"), "401", true},
      {"wrong password", "DeviceInfo", "GetInfo", "Basic " + auth::base64_text("admin:passwordx"),
       "401", true},
      {"password cut short", "DeviceInfo", "GetInfo", "Basic " + auth::base64_text("admin:passwor"),
       "401", true},
      {"too long to decode", "DeviceInfo", "GetInfo",
       "Basic " + auth::base64_text("admin:password" + std::string(200, ' ')), "401", true},
      {"not Basic", "DeviceInfo", "GetInfo", "Bearer " + auth::base64_text("admin:password"), "401",
       true},
  };
  for (const Case& c : cases) {
    box.remove("/tmp/soap_block_table");
    box.remove("/tmp/soap_mac_block_table");
    Response r = box.call({.service = c.service, .action = c.action, .authorization = c.authorization});
    EXPECT_EQ(response_code(r), c.code) << c.what;
    // One refused call is one failure, however many checks it failed.
    std::string table = box.file("/tmp/soap_block_table");
    EXPECT_EQ(table.find("count1=1;") != std::string::npos, c.counted) << c.what << table;
  }
}

// Only the device's own address in its current mode skips the session
// check; every other address, and every unknown mode, runs it. (Callers
// off the LAN side never reach the SOAP front at all.)
TEST(SoapSession, TheDevicesOwnAddress) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> keys;
    const char* caller;
    std::string code;
  } cases[] = {
      {"router, LAN address", {{"ap_mode", "0"}, {"extender_mode", "0"}}, "192.168.1.1", "000"},
      {"router, another address", {{"ap_mode", "0"}, {"extender_mode", "0"}}, "192.168.1.9", "401"},
      {"router, address with a blank", {{"ap_mode", "0"}, {"extender_mode", "0"}}, "192.168.1.1 ", "401"},
      {"router, padded address", {{"ap_mode", "0"}, {"extender_mode", "0"}}, "192.168.001.001", "401"},
      {"mode key empty", {{"ap_mode", ""}, {"extender_mode", "0"}}, "192.168.1.1", "401"},
      {"mode key 2", {{"ap_mode", "2"}, {"extender_mode", "0"}}, "192.168.1.1", "401"},
      {"extender key unset", {{"ap_mode", "0"}}, "192.168.1.1", "401"},
      {"access point, fixed address",
       {{"ap_mode", "1"}, {"ap_ether_ip_assign", "0"}, {"ap_ipaddr", "192.168.1.5"}}, "192.168.1.5", "000"},
      {"access point, fixed address, LAN caller",
       {{"ap_mode", "1"}, {"ap_ether_ip_assign", "0"}, {"ap_ipaddr", "192.168.1.5"}}, "192.168.1.1", "401"},
      {"access point, DHCP address",
       {{"ap_mode", "1"}, {"ap_ether_ip_assign", "1"}, {"ap_dhcp_ipaddr", "192.168.1.7"}}, "192.168.1.7", "000"},
      {"access point, assignment unknown",
       {{"ap_mode", "1"}, {"ap_ether_ip_assign", ""}, {"ap_ipaddr", "192.168.1.5"}}, "192.168.1.5", "401"},
      {"extender, fixed address",
       {{"ap_mode", "0"}, {"extender_mode", "1"}, {"extender_ether_ip_assign", "0"},
        {"extender_ipaddr", "192.168.1.6"}},
       "192.168.1.6", "000"},
  };
  for (const Case& c : cases) {
    SoapBox box;
    for (const auto& [k, v] : c.keys) box.set(k, v);
    Phone caller{c.caller, "", "App"};
    EXPECT_EQ(box.code(start(caller, std::nullopt)), c.code) << c.what;
  }
}

}  // namespace
}  // namespace orvik::test
