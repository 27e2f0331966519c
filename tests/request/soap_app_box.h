// A device root with the phone's app logged in: calls carry its session
// cookie, the configuration transaction can be opened, and the commands the
// calls started in the background can be read back in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "request/soap_test_support.h"

namespace orvik::test {

class AppBox : public SoapBox {
 public:
  AppBox() : cookie_(login()) {}

  Response ask(std::string_view action, const Inputs& inputs = {}) {
    return call({.action = std::string(action), .inputs = inputs, .cookie = cookie_});
  }
  // The action's part of the answer, between the envelope's Body tags.
  std::string answer(std::string_view action, const Inputs& inputs = {}) {
    constexpr std::string_view kOpen = "<SOAP-ENV:Body>\r\n";
    const std::string body = ask(action, inputs).body;
    const auto from = body.find(kOpen);
    const auto to = body.rfind("</SOAP-ENV:Body>");
    if (from == std::string::npos || to == std::string::npos || to < from) return body;
    return body.substr(from + kOpen.size(), to - from - kOpen.size());
  }
  std::string code(std::string_view action, const Inputs& inputs = {}) {
    return response_code(ask(action, inputs));
  }
  void start_transaction() { ASSERT_EQ(code("ConfigurationStarted"), "000"); }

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

// "<m:ELEMENTResponse xmlns:m=...>" with the given gap before "xmlns", the
// lines as given, and the closing tag with the code.
inline std::string answer_body(std::string_view element, std::string_view code,
                               std::string_view lines = "", std::string_view gap = " ") {
  return "<m:" + std::string(element) + "Response" + std::string(gap) +
         "xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">" + std::string(lines) + "</m:" +
         std::string(element) + "Response>\r\n<ResponseCode>" + std::string(code) +
         "</ResponseCode>\r\n";
}

}  // namespace orvik::test
