// The SOAP front through the real binary: how a call is recognised, the
// exact answers, unknown and not-yet-served actions, and the configuration
// transaction with its restarts.
#include <gtest/gtest.h>

#include <filesystem>

#include "request/soap_test_support.h"

namespace orvik::test {
namespace {

// The router's own LAN address: admitted without a session (loopback
// callers are not on the LAN side, so the dispatcher never hands them over).
constexpr Phone kLocal{"192.168.1.1", "", "curl/8.0"};

// A root in router mode, whose own address is lan_ipaddr.
struct RouterBox : SoapBox {
  RouterBox() { set("extender_mode", "0"); }
};

constexpr std::string_view kHead =
    "HTTP/1.0 200 OK\r\nContent-Length: %\r\nContent-Type: text/xml; charset=\"UTF-8\"\r\nServer: "
    "Linux/2.6.15 uhttpd/1.0.0 soap/1.0\r\n\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<SOAP-ENV:Envelope\r\n   xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "   SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<SOAP-ENV:Body>\r\n";
constexpr std::string_view kTail = "</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";

std::string whole_answer(std::string_view body) {
  std::string head(kHead);
  // Content-Length is the body size plus 252, the bytes of fixed XML around it: 212 from the XML
  // declaration through "<SOAP-ENV:Body>\r\n" and 40 in kTail. An empty body therefore gives
  // "252".
  head.replace(head.find('%'), 1, std::to_string(body.size() + 252));
  return head + std::string(body) + std::string(kTail);
}

// Builds the response element and the ResponseCode line. Empty parts leave empty names, so
// code_body("", "", "404") yields "<m:Response" in the namespace "...:service::1". That is how
// calls whose names could not be parsed are answered.
std::string code_body(std::string_view service, std::string_view action, std::string_view code) {
  return "<m:" + std::string(action) + "Response xmlns:m=\"urn:TARVONE-ROUTER:service:" +
         std::string(service) + ":1\"></m:" + std::string(action) + "Response>\r\n<ResponseCode>" +
         std::string(code) + "</ResponseCode>\r\n";
}

// The caller is the router's own address, so no session is needed. The whole raw reply, headers
// included, must match exactly.
TEST(SoapFront, TheAnswerToConfigurationStartedByteForByte) {
  RouterBox box;
  Response r = box.call({.action = "ConfigurationStarted", .from = kLocal});
  EXPECT_EQ(r.raw, whole_answer(code_body("DeviceConfig", "ConfigurationStarted", "000")));
}

// The 404 answer repeats service and action only as far as they were parsed. Without ":service:",
// or without a ':' after it, both are blank. Without '#', only the service is kept. A wrongly
// cased service is echoed as sent but still unknown.
TEST(SoapFront, CallsAnsweredAsUnknown) {
  RouterBox box;
  struct Case {
    const char* what;
    std::string soap_action;
    std::string body;
    std::string answer;  // the 404 body
  } cases[] = {
      {"quoted header, unknown action", "\"urn:TARVONE-ROUTER:service:DeviceConfig:1#NoSuchAction\"",
       soap_envelope("NoSuchAction", {}), code_body("DeviceConfig", "NoSuchAction", "404")},
      {"no :service:", "urn:TARVONE-ROUTER:DeviceConfig:1#SOAPLogin", soap_envelope("SOAPLogin", {}),
       code_body("", "", "404")},
      {"no ':' after the service", "urn:TARVONE-ROUTER:service:DeviceConfig", "x",
       code_body("", "", "404")},
      {"no '#'", "urn:TARVONE-ROUTER:service:DeviceConfig:1", "x", code_body("DeviceConfig", "", "404")},
      {"unknown service", "urn:TARVONE-ROUTER:service:deviceconfig:1#SOAPLogin", "x",
       code_body("deviceconfig", "SOAPLogin", "404")},
      {"a service without actions", "urn:TARVONE-ROUTER:service:ParentalControl:1#Authenticate", "x",
       code_body("ParentalControl", "Authenticate", "404")},
      {"an action whose service is not built yet", "urn:TARVONE-ROUTER:service:DeviceInfo:1#GetInfo",
       soap_envelope("GetInfo", {}), code_body("DeviceInfo", "GetInfo", "404")},
      {"no body", "urn:TARVONE-ROUTER:service:DeviceConfig:1#ConfigurationStarted", "",
       code_body("DeviceConfig", "ConfigurationStarted", "404")},
      // Names a client made up are never echoed into the answer.
      {"markup in the names",
       "urn:TARVONE-ROUTER:service:Device<b>Config:1#</m:x><ResponseCode>000</ResponseCode>", "x",
       code_body("", "", "404")},
  };
  // Each case sends its own SOAPAction header and body instead of an action name, so that header's
  // parsing itself is under test.
  for (const Case& c : cases) {
    Response r = box.call({.from = kLocal, .soap_action = c.soap_action, .body = c.body});
    EXPECT_EQ(r.raw, whole_answer(c.answer)) << c.what;
  }
  // None of these calls moves the transaction state off "0". That includes the
  // ConfigurationStarted sent without a body, which is answered 404 instead.
  EXPECT_EQ(box.setting("soap_config_state"), "0");
}

// A long body is read to its end, however little of it is parsed.
TEST(SoapFront, TheWholeBodyIsConsumed) {
  RouterBox box;
  // The envelope is followed by 40000 spaces, far more than the parser needs.
  std::string body = soap_envelope("ConfigurationStarted", {}) + std::string(40000, ' ');
  Response r = box.call({.action = "ConfigurationStarted", .from = kLocal, .body = body});
  EXPECT_EQ(response_code(r), "000");
  r = box.call({.action = "NoSuchAction", .from = kLocal, .body = body});
  EXPECT_EQ(response_code(r), "404");
  // Besides the 404, the binary must still exit with status 0 after reading the long body.
  EXPECT_EQ(r.exit_status, 0);
}

// Each test gets one RouterBox, so settings, files and the journal carry over from call to call
// within that test.
class Transaction : public ::testing::Test {
 protected:
  RouterBox box;
  // Every call is made from kLocal with NewStatus=ChangesApplied, and only its ResponseCode is
  // returned.
  std::string call(std::string_view action) {
    return box.code({.action = std::string(action), .inputs = {{"NewStatus", "ChangesApplied"}},
                     .from = kLocal});
  }
  // The journal's "detached\t" prefix is 9 characters, 8 letters plus the tab. substr(9) leaves
  // just the command that was started.
  std::vector<std::string> detached() const {
    std::vector<std::string> out;
    for (const std::string& line : box.journal())
      if (line.starts_with("detached\t")) out.push_back(line.substr(9));
    return out;
  }
  // This is the committed settings file. box.setting shows the live value, which may not be
  // committed yet.
  std::string committed() const { return box.file("/flash/config"); }
};

TEST_F(Transaction, FinishedCommitsAndStartsTheMarkedRestartsInOrder) {
  // Finishing with no transaction open is refused with 501.
  EXPECT_EQ(call("ConfigurationFinished"), "501");
  EXPECT_EQ(call("ConfigurationStarted"), "000");
  EXPECT_EQ(box.setting("soap_config_state"), "1");
  // Starting a transaction changes only the live setting; the flash file does not record it yet.
  EXPECT_EQ(committed().find("soap_config_state=1"), std::string::npos);  // not committed
  // What setters leave behind.
  box.set("wl_ssid", "Changed");
  for (const char* n : {"13", "16", "1"}) box.write(std::string("/tmp/soap_action_") + n, "1\n");

  EXPECT_EQ(call("ConfigurationFinished"), "000");
  EXPECT_EQ(box.setting("soap_config_state"), "0");
  EXPECT_NE(committed().find("wl_ssid=Changed"), std::string::npos);
  EXPECT_NE(committed().find("soap_config_state=0"), std::string::npos);
  EXPECT_EQ(detached(), (std::vector<std::string>{
                            "wlan updateconf >/dev/console;wlan down >/dev/console;wlan up >/dev/console",
                            "/etc/init.d/wan-svc restart >/dev/console",
                            "/etc/init.d/lan-svc restart >/dev/console"}));
  // Each marker that ran is deleted. A later transaction will not restart those services again.
  for (const char* n : {"13", "16", "1"}) EXPECT_FALSE(box.exists(std::string("/tmp/soap_action_") + n));
  // The state is back at 0, so a second Finished is again outside a transaction.
  EXPECT_EQ(call("ConfigurationFinished"), "501");
}

TEST_F(Transaction, OnlyMarkedRestartsRunAndAMarkerWithoutOneIsStillConsumed) {
  EXPECT_EQ(call("ConfigurationStarted"), "000");
  box.write("/tmp/soap_action_13", "1\n");
  box.write("/tmp/soap_action_16", "0\n");
  EXPECT_EQ(call("ConfigurationFinished"), "000");
  EXPECT_EQ(detached(), std::vector<std::string>{"/etc/init.d/lan-svc restart >/dev/console"});
  EXPECT_FALSE(box.exists("/tmp/soap_action_16"));
}

// A commit that fails is no success: 501, nothing restarted, the
// transaction and its markers stay so that the app can finish again.
TEST_F(Transaction, AFailedCommitAnswers501AndRestartsNothing) {
  EXPECT_EQ(call("ConfigurationStarted"), "000");
  box.write("/tmp/soap_action_16", "1\n");
  // Replacing /flash/config with a directory that has a file inside makes the commit fail.
  box.remove("/flash/config");
  box.write("/flash/config/blocker", "");  // the commit cannot replace a directory

  EXPECT_EQ(call("ConfigurationFinished"), "501");
  EXPECT_TRUE(detached().empty());
  EXPECT_TRUE(box.exists("/tmp/soap_action_16"));
  // The state stays at 1, so the same transaction can be finished again.
  EXPECT_EQ(box.setting("soap_config_state"), "1");

  // With the directory gone the commit works. The marker kept from the failed attempt gives
  // exactly one restart.
  box.remove("/flash/config");
  EXPECT_EQ(call("ConfigurationFinished"), "000");
  EXPECT_EQ(detached().size(), 1u);
  EXPECT_NE(committed().find("soap_config_state=0"), std::string::npos);
}

}  // namespace
}  // namespace orvik::test
