// The app's LANConfigSecurity and Time services through the real binary:
// the LAN setters with their 702 refusals and LAN restart, the password
// setter, and the two GetInfo answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soap_test_support.h"

namespace orvik::test {
namespace {

// This is the service name passed to every LAN call here and to the first GetInfo.
constexpr const char* kLan = "LANConfigSecurity";

// Fixed starting LAN values let each refusal be checked as an unchanged setting.
class LanBox : public AppBox {
 public:
  LanBox() {
    set("lan_ipaddr", "192.168.1.1");
    set("lan_netmask", "255.255.255.0");
    set("lan_dhcp", "1");
  }
  // Sends the action to LANConfigSecurity and returns only its ResponseCode.
  std::string lan_code(const std::string& action, Inputs inputs = {}) {
    return response_code(app(action, std::move(inputs), kLan));
  }
};

TEST(SoapLan, SettersStoreValidValuesAndMarkTheLanRestart) {
  LanBox box;
  // Before begin() the setter answers 501 and stores nothing.
  EXPECT_EQ(box.lan_code("SetConfigLANIP", {{"NewLANIP", "10.0.0.1"}}), "501") << "outside a transaction";
  EXPECT_EQ(box.setting("lan_ipaddr"), "192.168.1.1");
  box.begin();

  struct Case {
    const char* action;
    Inputs inputs;
    const char* code;
    const char* key;
    const char* stored;  // the key's value afterwards
  };
  const std::vector<Case> cases = {
      {"SetConfigLANSubnet", {{"NewLANSubnet", "255.255.255.255"}}, "702", "lan_netmask", "255.255.255.0"},
      {"SetConfigLANSubnet", {{"NewLANSubnet", "255.0.255.0"}}, "702", "lan_netmask", "255.255.255.0"},
      {"SetConfigLANSubnet", {{"NewLANSubnet", "254.0.0.0"}}, "702", "lan_netmask", "255.255.255.0"},
      {"SetConfigLANSubnet", {}, "702", "lan_netmask", "255.255.255.0"},
      {"SetConfigLANSubnet", {{"NewLANSubnet", "255.255.254.0"}}, "000", "lan_netmask", "255.255.254.0"},
      {"SetConfigLANIP", {{"NewLANIP", "10.0.0.256"}}, "702", "lan_ipaddr", "192.168.1.1"},
      {"SetConfigLANIP", {{"NewLANIP", "10.0.0.1"}}, "000", "lan_ipaddr", "10.0.0.1"},
      {"SetConfigDHCPEnabled", {{"NewDHCPEnabled", "yes"}}, "702", "lan_dhcp", "1"},
      {"SetConfigDHCPEnabled", {{"NewDHCPEnabled", "false"}}, "000", "lan_dhcp", "0"},
      {"SetConfigDHCPEnabled", {{"NewDHCPEnabled", "true"}}, "000", "lan_dhcp", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.lan_code(c.action, c.inputs), c.code) << c.action;
    EXPECT_EQ(box.setting(c.key), c.stored) << c.action;
  }
  // The accepted setters leave marker 13, the one that leads to the LAN restart when the
  // transaction is finished.
  EXPECT_TRUE(box.exists("/tmp/soap_action_13"));
}

TEST(SoapLan, SetConfigLanTakesAllFiveOrNothing) {
  LanBox box;
  box.begin();
  // The subnet input accepted here is named "NewLANSubne". The last refused set differs only by
  // spelling it "NewLANSubnet".
  const Inputs good = {{"NewLANIP", "10.1.1.1"}, {"NewLANSubne", "255.255.0.0"}, {"NewDHCPEnabled", "1"},
                       {"NewStartIP", "10.1.1.2"}, {"NewEndIP", "10.1.1.200"}};
  // Copies the good inputs with one named value swapped, so each refused set breaks a single
  // field.
  auto with = [&](const char* name, const char* value) {
    Inputs inputs = good;
    for (auto& [n, v] : inputs)
      if (n == name) v = value;
    return inputs;
  };
  const std::vector<Inputs> refused = {
      with("NewLANIP", "10.1.1"),       with("NewLANSubne", "255.255.255.255"), with("NewLANSubne", "0.255.0.0"),
      with("NewDHCPEnabled", "on"),     with("NewStartIP", ""),                 with("NewEndIP", "10.1.1.300"),
      {{"NewLANIP", "10.1.1.1"}, {"NewLANSubnet", "255.255.0.0"}, {"NewDHCPEnabled", "1"},
       {"NewStartIP", "10.1.1.2"}, {"NewEndIP", "10.1.1.200"}},
  };
  // After every refusal both address and netmask keep their old values, so no field is stored from
  // a rejected set.
  for (const Inputs& inputs : refused) {
    EXPECT_EQ(box.lan_code("SetConfigLAN", inputs), "702");
    EXPECT_EQ(box.setting("lan_ipaddr"), "192.168.1.1");
    EXPECT_EQ(box.setting("lan_netmask"), "255.255.255.0");
  }
  EXPECT_EQ(box.lan_code("SetConfigLAN", good), "000");
  EXPECT_EQ(box.setting("lan_ipaddr"), "10.1.1.1");
  EXPECT_EQ(box.setting("lan_netmask"), "255.255.0.0");
  // NewEndIP is stored under dhcp_end.
  EXPECT_EQ(box.setting("dhcp_end"), "10.1.1.200");
}

TEST(SoapLan, PasswordAnswersUnderTheLanElementAndRefusesLineEnds) {
  LanBox box;
  box.begin();
  // The refusal is answered under the SetConfigLANResponse element, not one named after
  // SetConfigPassword.
  const std::string refused_answer =
      "<m:SetConfigLANResponse xmlns:m=\"urn:TARVONE-ROUTER:service:LANConfigSecurity:1\"></m:SetConfigLANResponse>"
      "\r\n<ResponseCode>702</ResponseCode>\r\n";
  // Three passwords are refused: 65 characters, one with CR LF, and one with a tab. After each,
  // http_passwd must still be "password".
  for (const std::string& password : {std::string(65, 'p'), std::string("new\r\npass"), std::string("a\tb")}) {
    EXPECT_EQ(inner(box.app("SetConfigPassword", {{"NewPassword", password}}, kLan)), refused_answer);
    EXPECT_EQ(box.setting("http_passwd"), "password");
  }
  EXPECT_EQ(box.lan_code("SetConfigPassword", {}), "702");
  // Exactly 64 characters is accepted, so 64 is the largest length taken.
  EXPECT_EQ(box.lan_code("SetConfigPassword", {{"NewPassword", std::string(64, 'p')}}), "000");
  EXPECT_EQ(box.setting("http_passwd"), std::string(64, 'p'));
}

TEST(SoapLan, GetInfoAndTheTimeServers) {
  LanBox box;
  box.write("/tmp/port_status", "1\n");
  // br0's hardware address is answered with the colons dropped and in upper case:
  // 02:5a:54:64:00:01 becomes 025A54640001.
  box.write("/sim/interfaces",
            "br0 ipv4=192.168.1.1 netmask=255.255.255.0 mac=02:5a:54:64:00:01\n"
            "brwan ipv4=203.0.113.9 netmask=255.255.255.0 mac=02:5a:54:64:00:02\n");
  box.set("wan_proto", "dhcp");
  const std::string lan = inner(box.app("GetInfo", {}, kLan));
  // The whole element must match byte for byte, including the four leading spaces on each field.
  // lan_dhcp "1" is reported as "true".
  EXPECT_EQ(lan,
            "<m:GetInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:LANConfigSecurity:1\">"
            "    <NewLANSubnet>255.255.255.0</NewLANSubnet>\r\n"
            "    <NewWANLAN_Subnet_Match>1</NewWANLAN_Subnet_Match>\r\n"
            "    <NewLANMACAddress>025A54640001</NewLANMACAddress>\r\n"
            "    <NewLANIP>192.168.1.1</NewLANIP>\r\n"
            "    <NewDHCPEnabled>true</NewDHCPEnabled>\r\n"
            " </m:GetInfoResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
  box.set("wan_proto", "pppoe");
  // With wan_proto dhcp the match field is 1; with pppoe it is 0.
  EXPECT_NE(inner(box.app("GetInfo", {}, kLan)).find("<NewWANLAN_Subnet_Match>0<"), std::string::npos);

  box.set("ntpserver1", "time.example.net");
  box.set("ntpserver2", "other.example.net");
  const std::string time = inner(box.app("GetInfo", {}, "Time"));
  std::size_t count = 0;
  // Each search restarts one byte past the last hit, so every occurrence is counted once.
  for (std::size_t at = time.find(">time.example.net<"); at != std::string::npos;
       at = time.find(">time.example.net<", at + 1))
    ++count;
  // ntpserver1 appears in four fields of the Time answer, and ntpserver2 appears in none.
  EXPECT_EQ(count, 4u) << time;
  EXPECT_EQ(time.find("other.example.net"), std::string::npos);
}

}  // namespace
}  // namespace orvik::test
