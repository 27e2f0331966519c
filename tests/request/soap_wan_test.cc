// The app's WAN services through the real binary: the connection type and
// its login, a fixed WAN address, MAC and MTU, port mappings, remote
// management and the link and Internet state.
#include <gtest/gtest.h>

#include <string>

#include "soap_test_support.h"

namespace orvik::test {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

class WanBox : public AppBox {
 public:
  WanBox() {
    set("lan_ipaddr", "192.168.1.1");
    set("lan_netmask", "255.255.255.0");
  }
  Response wan(const std::string& action, Inputs inputs = {}) { return app(action, std::move(inputs), "WANIPConnection"); }
  std::string wan_code(const std::string& action, Inputs inputs = {}) { return response_code(wan(action, std::move(inputs))); }
  Response link(const std::string& action, Inputs inputs = {}) {
    return app(action, std::move(inputs), "WANEthernetLinkConfig");
  }
  void cable(bool in) {
    if (in) write("/tmp/port_status", "1\n");
    else remove("/tmp/port_status");
  }
};

TEST(SoapWanType, ConnectionTypesAndTheirKeys) {
  WanBox box;
  box.begin();
  box.cable(true);
  Response r = box.wan("SetConnectionType", {{"NewConnectionType", "pppoe"}, {"NewISPLoginname", "alice"},
                                             {"NewISPPassword", "s3cret"}, {"NewConnectionMode", "alwayson"},
                                             {"Newidletimer", "5"}, {"NewPrimaryDNS", "9.9.9.9"}});
  EXPECT_EQ(inner(r),
            "<m:SetConnectionTypeResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WANIPConnection:1\">"
            "    <NewConnectionType>pppoe</NewConnectionType>\r\n</m:SetConnectionTypeResponse>\r\n"
            "<ResponseCode>000</ResponseCode>\r\n");
  EXPECT_EQ(box.setting("wan_proto"), "pppoe");
  EXPECT_EQ(box.setting("wan_pppoe_username"), "alice");
  EXPECT_EQ(box.setting("wan_pppoe_idletime"), "300");
  EXPECT_EQ(box.setting("wan_pppoe_demand"), "0");
  EXPECT_EQ(box.setting("wan_pppoe_dns_assign"), "1");
  EXPECT_EQ(box.setting("wan_ether_dns1"), "9.9.9.9");
  EXPECT_TRUE(box.exists("/tmp/soap_action_1"));

  box.cable(false);
  r = box.wan("SetConnectionType", {{"NewConnectionType", "PPTP"}, {"NewPPTPMyIP", "10.0.0.2"},
                                    {"NewPPTPServerIP", "10.0.0.1"}, {"NewConnectionID", "12"}});
  EXPECT_TRUE(contains(r.body, "<NewConnectionType>Down</NewConnectionType>"));
  EXPECT_EQ(box.setting("wan_pptp_connection_id"), "12");
  EXPECT_EQ(box.setting("wan_pptp_wan_assign"), "1");
  EXPECT_EQ(box.setting("wan_pptp_dns_assign"), "0");
  EXPECT_EQ(box.setting("internet_ppp_type"), "1");

  struct Case {
    Inputs inputs;
    const char* echoed;
  } refused[] = {
      {{}, ""},
      {{{"NewConnectionType", "PPPoA"}}, "PPPoA"},
      {{{"NewConnectionType", "PPTP"}, {"NewPPTPMyIP", "10.0.0.2"}, {"NewPPTPServerIP", "10.0.0"}}, "PPTP"},
      {{{"NewConnectionType", "L2TP"}, {"NewL2TPMyIP", "10.0.0.2"}}, "L2TP"},
      {{{"NewConnectionType", "PPTP"}, {"NewPPTPMyIP", "10.0.0.2"}, {"NewPPTPServerIP", "10.0.0.1"},
        {"NewConnectionID", "1;reboot"}}, "PPTP"},
      {{{"NewConnectionType", "DHCP"}, {"NewPrimaryDNS", "9.9.9"}}, "DHCP"},
      {{{"NewConnectionType", "PPPoE"}, {"NewISPLoginname", "a\tb"}}, "PPPoE"},
  };
  for (const Case& c : refused) {
    r = box.wan("SetConnectionType", c.inputs);
    EXPECT_EQ(response_code(r), "402");
    EXPECT_TRUE(contains(r.body, std::string("<NewConnectionType>") + c.echoed + "</NewConnectionType>")) << r.body;
    EXPECT_EQ(box.setting("wan_proto"), "pptp");
  }

  EXPECT_EQ(response_code(box.wan("GetConnectionTypeInfo")), "000");
  box.set("wan_proto", "l2tp");
  EXPECT_TRUE(contains(box.wan("GetConnectionTypeInfo").body, "<NewConnectionType>Unknown</NewConnectionType>"));
}

TEST(SoapWanType, FixedAddressInsideTheLanRunsTheConflictTool) {
  WanBox box;
  box.begin();
  EXPECT_EQ(box.wan_code("SetIPInterfaceInfo", {{"NewAddressingType", "Static"}, {"NewExternalIPAddress", "203.0.113.7"},
                                                {"NewSubnetMask", "255.255.255.0"}, {"NewDefaultGateway", "203.0.113.1"},
                                                {"NewPrimaryDNS", "203.0.113.53"}}),
            "000");
  EXPECT_EQ(box.setting("wan_ipaddr"), "203.0.113.7");
  EXPECT_EQ(box.setting("wan_ether_dns2"), "0.0.0.0");
  EXPECT_FALSE(box.journal_has("addr-conflict"));
  // A bad secondary server is refused before anything is stored.
  EXPECT_EQ(box.wan_code("SetIPInterfaceInfo", {{"NewAddressingType", "Static"}, {"NewExternalIPAddress", "198.51.100.7"},
                                                {"NewSubnetMask", "255.255.255.0"}, {"NewDefaultGateway", "198.51.100.1"},
                                                {"NewPrimaryDNS", "198.51.100.53"}, {"NewSecondaryDNS", "x"}}),
            "402");
  EXPECT_EQ(box.setting("wan_ipaddr"), "203.0.113.7");
  EXPECT_EQ(box.wan_code("SetIPInterfaceInfo", {{"NewAddressingType", "Static"}, {"NewExternalIPAddress", "192.168.1.50"},
                                                {"NewSubnetMask", "255.255.255.0"}, {"NewDefaultGateway", "192.168.1.254"}}),
            "000");
  EXPECT_TRUE(box.journal_has("/sbin/addr-conflict\t192.168.1.50\t255.255.255.0"));
}

TEST(SoapWanType, MacAndMtu) {
  WanBox box;
  box.begin();
  box.set("wan_proto", "dhcp");
  EXPECT_EQ(box.wan_code("SetMACAddress", {{"NewMACAddressOverride", "2"}, {"NewMACAddress", "001122AABBCC"}}), "000");
  EXPECT_EQ(box.setting("wan_ether_mac_assign"), "2");
  EXPECT_EQ(box.setting("wan_ether_this_mac"), "00:11:22:AA:BB:CC");
  EXPECT_EQ(box.wan_code("SetMACAddress", {{"NewMACAddressOverride", "2"}, {"NewMACAddress", "00:11:22:AA:BB:CD"}}), "000");
  EXPECT_EQ(box.setting("wan_ether_this_mac"), "00:11:22:AA:BB:CC") << "a 17-character MAC is not taken";
  for (const Inputs& bad : {Inputs{}, Inputs{{"NewMACAddressOverride", "2x"}},
                            Inputs{{"NewMACAddressOverride", "2"}, {"NewMACAddress", "0011;2AABBCC"}}})
    EXPECT_EQ(box.wan_code("SetMACAddress", bad), "402");
  EXPECT_EQ(box.setting("wan_ether_this_mac"), "00:11:22:AA:BB:CC");

  EXPECT_EQ(box.wan_code("SetMaxMTUSize", {{"NewMaxMTUSize", "1400"}}), "000");
  EXPECT_EQ(box.setting("wan_dhcp_mtu"), "1400");
  for (const char* bad : {"", "14a0", "123456", "-1"})
    EXPECT_EQ(box.wan_code("SetMaxMTUSize", {{"NewMaxMTUSize", bad}}), "402") << bad;
  EXPECT_EQ(box.setting("wan_dhcp_mtu"), "1400");
}

TEST(SoapWanInfo, GetInfoUpAndDown) {
  WanBox box;
  box.set("wan_proto", "dhcp");
  box.set("wan_dhcp_mtu", "1500");
  box.set("wan_dhcp_gateway", "10.0.0.1");
  box.write("/sim/interfaces", "br0 ipv4=192.168.1.1 netmask=255.255.255.0 mac=02:5a:54:64:00:01\n"
                               "brwan ipv4=10.0.0.2 netmask=255.255.255.0 mac=02:5a:54:64:00:02\n");
  box.write("/tmp/resolv.conf", "nameserver 10.0.0.53\nnameserver 10.0.0.54\n");
  box.cable(true);
  Response r = box.wan("GetInfo_WANIPConnection");
  EXPECT_EQ(inner(r),
            "<m:GetInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WANIPConnection:1\">"
            "    <NewEnable>1</NewEnable>\r\n    <NewConnectionType>DHCP</NewConnectionType>\r\n"
            "    <NewExternalIPAddress>10.0.0.2</NewExternalIPAddress>\r\n    <NewSubnetMask>255.255.255.0</NewSubnetMask>\r\n"
            "    <NewAddressingType>DHCP</NewAddressingType>\r\n    <NewDefaultGateway>10.0.0.1</NewDefaultGateway>\r\n"
            "    <NewMACAddress>025A54640002</NewMACAddress>\r\n    <NewMACAddressOverride>0</NewMACAddressOverride>\r\n"
            "    <NewMaxMTUSize>1500</NewMaxMTUSize>\r\n    <NewDNSEnabled>1</NewDNSEnabled>\r\n"
            "    <NewDNSServers>10.0.0.53 10.0.0.54</NewDNSServers>\r\n"
            "</m:GetInfoResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
  box.cable(false);
  r = box.wan("GetInfo");
  EXPECT_TRUE(contains(r.body, "<NewConnectionType>Down</NewConnectionType>"));
  EXPECT_TRUE(contains(r.body, "<NewExternalIPAddress>0.0.0.0</NewExternalIPAddress>"));
  EXPECT_TRUE(contains(r.body, "<NewDNSServers></NewDNSServers>"));

  EXPECT_EQ(inner(box.wan("GetInternetPortInfo")),
            "<m:GetInternetPortInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WANIPConnection:1\">\r\n"
            "<NewInternetPortInfo>1@1;Ethernet</NewInternetPortInfo>\r\n</m:GetInternetPortInfoResponse>\r\n"
            "<ResponseCode>000</ResponseCode>\r\n");
  box.cable(true);
  EXPECT_TRUE(contains(box.link("GetEthernetLinkStatus").body, "<NewEthernetLinkStatus>Up</NewEthernetLinkStatus>"));
}

TEST(SoapPortMappings, AddListDeleteAndTheLimits) {
  WanBox box;
  box.begin();
  box.write("/tmp/upnp_pmlist", "YES;UDP;5000;5000;192.168.1.9;from upnp; @#$&*!\nbroken line\n");
  auto add = [&](const std::string& protocol, const std::string& port, const std::string& description = "a&b") {
    return box.wan_code("AddPortMapping", {{"NewProtocol", protocol}, {"NewInternalPort", port}, {"NewExternalPort", port},
                                           {"NewInternalClient", "192.168.1.20"},
                                           {"NewPortMappingDescription", description}, {"NewPortMappingAdd", "1"}});
  };
  EXPECT_EQ(add("TCP", "8000"), "000");
  EXPECT_EQ(box.file("/tmp/upnp_pmlist"),
            "YES;UDP;5000;5000;192.168.1.9;from upnp; @#$&*!\nYES;TCP;8000;8000;192.168.1.20;a&b; @#$&*!\n");
  EXPECT_TRUE(box.journal_has("/usr/sbin/firewall-svc restart"));
  Response r = box.wan("GetPortMappingInfo");
  EXPECT_TRUE(contains(r.body, "    <NewPortMappingNumberOfEntries>2</NewPortMappingNumberOfEntries>\r\n"
                               "    <NewPortMappingInfo>UDP;5000;5000;192.168.1.9;from upnp@TCP;8000;8000;192.168.1.20;a&amp;b@"
                               "</NewPortMappingInfo>"))
      << r.body;

  const std::string before = box.file("/tmp/upnp_pmlist");
  EXPECT_EQ(add("tcp", "8000"), "402") << "the same external port and protocol";
  for (const char* description : {"x;YES", "line\nbreak", "marker @#$&*!"}) EXPECT_EQ(add("TCP", "8001", description), "402");
  EXPECT_EQ(add("ICMP", "8001"), "402");
  EXPECT_EQ(add("TCP", "70000"), "402");
  EXPECT_EQ(box.wan_code("AddPortMapping", {{"NewProtocol", "TCP"}, {"NewInternalPort", "1"}, {"NewExternalPort", "1"},
                                            {"NewInternalClient", "192.168.001.20"}, {"NewPortMappingDescription", ""},
                                            {"NewPortMappingAdd", "1"}}),
            "402");
  EXPECT_EQ(box.file("/tmp/upnp_pmlist"), before);
  for (int port = 8001; port <= 8008; ++port) EXPECT_EQ(add("TCP", std::to_string(port)), "000");
  EXPECT_EQ(add("TCP", "8009"), "402") << "ten entries at most";

  EXPECT_EQ(box.wan_code("DeletePortMapping", {{"NewProtocol", "udp"}, {"NewExternalPort", "5000"}, {"NewPortMappingAdd", "0"}}),
            "000");
  EXPECT_FALSE(contains(box.file("/tmp/upnp_pmlist"), "from upnp"));
  EXPECT_EQ(box.wan_code("DeletePortMapping", {{"NewProtocol", "udp"}, {"NewExternalPort", "5000"}, {"NewPortMappingAdd", "0"}}),
            "402");
}

TEST(SoapRemoteManagement, PortRulesAndTheStatus) {
  WanBox box;
  box.begin();
  EXPECT_EQ(box.wan_code("SetRemoteManagementEnable", {{"NewEnable", "1"}, {"NewPort", ""}}), "000");
  EXPECT_EQ(box.setting("remote_port"), "8080");
  EXPECT_EQ(box.setting("remote_endis"), "1");
  EXPECT_EQ(box.setting("forfirewall"), "remote_management");
  EXPECT_EQ(box.wan_code("SetRemoteManagementEnable", {{"NewEnable", "0"}, {"NewPort", "0"}}), "000");
  for (const char* port : {"80", "65535", "8o80", "1023"})
    EXPECT_EQ(box.wan_code("SetRemoteManagementEnable", {{"NewEnable", "1"}, {"NewPort", port}}), "402") << port;
  EXPECT_EQ(box.wan_code("SetRemoteManagementEnable", {{"NewEnable", "yes"}, {"NewPort", "8443"}}), "402");
  EXPECT_EQ(box.setting("remote_port"), "0");
  Response r = box.wan("GetRemoteManagementEnableStatus");
  EXPECT_TRUE(contains(r.body, "    <NewRemoteManagementEnable>0</NewRemoteManagementEnable>\r\n"
                               "    <NewWANIPAddress>http://0.0.0.0</NewWANIPAddress>\r\n    <NewWANPort>0</NewWANPort>\r\n"))
      << r.body;
}

TEST(SoapWanLink, ReleaseRenewAndTheDashboard) {
  WanBox box;
  box.begin();
  EXPECT_EQ(response_code(box.link("SetWANRelease", {{"NewWANRelease", "0"}})), "402");
  EXPECT_EQ(response_code(box.link("SetWANRelease", {{"NewWANRelease", "1"}})), "000");
  EXPECT_TRUE(box.journal_has("killall -SIGUSR2 udhcpc"));
  EXPECT_EQ(response_code(box.link("SetWANRenew", {{"NewWANRenew", "1"}})), "000");
  EXPECT_TRUE(box.exists("/tmp/soap_action_1"));

  box.set("wan_proto", "dhcp");
  box.cable(false);
  Response r = box.link("GetDashboardInternetStatus");
  EXPECT_TRUE(contains(r.body, "    <NewConnectionStatus>Disconnected</NewConnectionStatus>\r\n"
                               "    <NewConnectionType>Down</NewConnectionType>\r\n    <NewIPAddress>0.0.0.0</NewIPAddress>\r\n"))
      << r.body;
}

}  // namespace
}  // namespace orvik::test
