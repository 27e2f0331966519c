// A device root for SOAP request tests: an ARP table with two phones, the
// clock at a known uptime, and a call helper that builds the envelope and
// the SOAP_ACTION the router's web server passes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth/tokens.h"
#include "harness/sandbox.h"

namespace orvik::test {

struct Phone {
  const char* address;
  const char* mac;
  const char* agent;
};

inline constexpr Phone kPhone{"192.168.1.2", "02:11:22:33:44:55", "TarvoneApp/3.1 (Android 13)"};
// Another app on the same phone.
inline constexpr Phone kPhoneOtherApp{"192.168.1.2", "02:11:22:33:44:55", "TarvoneApp/3.1 (iOS 17)"};
inline constexpr Phone kTablet{"192.168.1.3", "02:11:22:33:44:66", "TarvoneApp/3.1 (Android 13)"};

using Inputs = std::vector<std::pair<std::string, std::string>>;

inline std::string soap_envelope(std::string_view action, const Inputs& inputs) {
  std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n<SOAP-ENV:Header>\r\n"
      "<SessionID>58DEE6006A88A967E89A</SessionID>\r\n</SOAP-ENV:Header>\r\n<SOAP-ENV:Body>\r\n<M1:" +
      std::string(action) + " xmlns:M1=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">\r\n";
  for (const auto& [name, value] : inputs) body += "  <" + name + ">" + value + "</" + name + ">\r\n";
  body += "</M1:" + std::string(action) + ">\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
  return body;
}

struct SoapCall {
  std::string service = "DeviceConfig";
  std::string action;
  Inputs inputs;
  Phone from = kPhone;
  std::optional<std::string> cookie;
  std::optional<std::string> authorization;
  std::optional<std::string> soap_action;  // overrides the header built from service and action
  std::optional<std::string> body;         // overrides the envelope
};

// The three digits of the answer's ResponseCode, or "" without one.
inline std::string response_code(const Response& r) {
  auto at = r.body.find("<ResponseCode>");
  if (at == std::string::npos) return "";
  return r.body.substr(at + 14, 3);
}

// The token of a Set-Cookie: jwt_local=... header, or "".
inline std::string cookie_token(const Response& r) {
  std::string c = r.header("Set-Cookie").value_or("");
  return c.starts_with("jwt_local=") ? c.substr(10) : "";
}

class SoapBox : public Sandbox {
 public:
  SoapBox() {
    write("/proc/net/arp",
          "IP address       HW type     Flags       HW address            Mask     Device\n"
          "192.168.1.2      0x1         0x2         02:11:22:33:44:55     *        br0\n"
          "192.168.1.3      0x1         0x2         02:11:22:33:44:66     *        br0\n");
    set_uptime(1000);
  }

  Response call(const SoapCall& c) {
    Request r{.method = "POST",
              .script = "/www/soap/server_sa/",
              .body = c.body.value_or(soap_envelope(c.action, c.inputs))};
    r.env = {{"REMOTE_ADDR", c.from.address},
             {"HTTP_USER_AGENT", c.from.agent},
             {"SOAP_ACTION",
              c.soap_action.value_or("urn:TARVONE-ROUTER:service:" + c.service + ":1#" + c.action)},
             {"HTTP_COOKIE", c.cookie},
             {"HTTP_AUTHORIZATION", c.authorization}};
    return request(r);
  }

  std::string code(const SoapCall& c) { return response_code(call(c)); }

  // Logs the phone in; returns the cookie header value to present.
  std::string login(const Phone& from = kPhone, std::string_view password = "password") {
    Response r = call({.action = "SOAPLogin",
                       .inputs = {{"Username", "admin"}, {"Password", std::string(password)}},
                       .from = from});
    EXPECT_EQ(response_code(r), "000") << r.raw;
    return "jwt_local=" + cookie_token(r);
  }

  std::string file(std::string_view path) const { return read(path).value_or(""); }
};

// The action's part of an answer, inside the envelope's body.
inline std::string inner(const Response& r) {
  constexpr std::string_view kOpen = "<SOAP-ENV:Body>\r\n";
  const auto start = r.body.find(kOpen);
  const auto end = r.body.rfind("</SOAP-ENV:Body>");
  if (start == std::string::npos || end == std::string::npos) return r.body;
  return r.body.substr(start + kOpen.size(), end - start - kOpen.size());
}

// A phone logged in; calls carry its session.
class AppBox : public SoapBox {
 public:
  AppBox() { cookie_ = login(); }

  Response app(const std::string& action, Inputs inputs = {}, const std::string& service = "DeviceConfig") {
    return call({.service = service, .action = action, .inputs = std::move(inputs), .cookie = cookie_});
  }
  std::string app_code(const std::string& action, Inputs inputs = {}, const std::string& service = "DeviceConfig") {
    return response_code(app(action, std::move(inputs), service));
  }
  void begin() { ASSERT_EQ(app_code("ConfigurationStarted"), "000"); }
  bool journal_has(std::string_view text) const {
    for (const std::string& line : journal())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The action's part of the answer, between the envelope's Body tags.
  std::string answer(const std::string& action, Inputs inputs = {}) { return inner(app(action, std::move(inputs))); }
  // The commands started with run_detached so far.
  std::vector<std::string> detached() const {
    std::vector<std::string> out;
    for (const std::string& line : journal())
      if (line.starts_with("detached\t")) out.push_back(line.substr(9));
    return out;
  }
  void forget_commands() { remove("/sim/commands.log"); }

 private:
  std::string cookie_;
};

// "<m:ELEMENTResponse xmlns:m=...>" of DeviceConfig with the given gap
// before "xmlns", the lines as given, and the closing tag with the code.
inline std::string answer_body(std::string_view element, std::string_view code, std::string_view lines = "",
                               std::string_view gap = " ") {
  return "<m:" + std::string(element) + "Response" + std::string(gap) +
         "xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">" + std::string(lines) + "</m:" +
         std::string(element) + "Response>\r\n<ResponseCode>" + std::string(code) + "</ResponseCode>\r\n";
}

}  // namespace orvik::test
