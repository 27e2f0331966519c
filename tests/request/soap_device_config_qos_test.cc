// The QoS actions of DeviceConfig through the real binary: the two switches
// and their restarts, the rule list as records in qos_list<n>, the app's
// view of it, and refused input that changes nothing.
#include <gtest/gtest.h>

#include "soap_test_support.h"

namespace orvik::test {
namespace {

// The commands an accepted change of either switch starts in the background, compared in this
// order with AppBox::detached: firewall stop, WAN service restart, then firewall start.
const std::vector<std::string> kSwitchRestart{
    "/www/cgi-bin/firewall.sh stop >/dev/console",
    "/etc/init.d/wan-svc restart >/dev/console",
    "/www/cgi-bin/firewall.sh start >/dev/console",
};
// The commands each accepted rule change starts. So n accepted adds, updates or deletes leave n
// times two entries, which the size checks below rely on.
const std::vector<std::string> kRulesRestart{
    "/www/cgi-bin/firewall.sh restart >/dev/console",
    "/sbin/qos-svc restart >/dev/console",
};

// The bandwidth and rule actions answer with four blanks before xmlns, where answer_body's default
// gap is one. Their answers carry only the code, so lines stays empty.
std::string wide_answer(std::string_view element, std::string_view code) {
  return answer_body(element, code, "", "    ");
}

// Inputs for AddQoSRule. The start port is the fourth entry, under the name NewStaringPort, and
// PortRulesAndTheirConflicts reaches it by that index to rename it.
Inputs port_rule(std::string_view name, std::string_view type, std::string_view start,
                 std::string_view end, std::string_view priority = "High") {
  return {{"NewQoSName", std::string(name)},
          {"NewPriority", std::string(priority)},
          {"NewConnectionType", std::string(type)},
          {"NewStaringPort", std::string(start)},
          {"NewEndingPort", std::string(end)}};
}

// Inputs for AddQoSRuleByMAC. With an empty name the action picks one, and DeviceRules shows
// "Pri_MAC_334455" for 02:11:22:33:44:55, which ends in the address's last three bytes.
Inputs mac_rule(std::string_view name, std::string_view mac, std::string_view device,
                std::string_view priority = "Normal") {
  return {{"NewQoSName", std::string(name)},
          {"NewPriority", std::string(priority)},
          {"NewMACAddress", std::string(mac)},
          {"NewDeviceName", std::string(device)}};
}

// Inputs for AddQoSRuleByEthernetPort. With an empty name the stored name is LAN_Port_ plus the
// port, so port 3 gives LAN_Port_3.
Inputs lan_rule(std::string_view name, std::string_view port, std::string_view priority = "Low") {
  return {{"NewQoSName", std::string(name)}, {"NewPriority", std::string(priority)},
          {"NewPortNumber", std::string(port)}};
}

// A logged-in app with the transaction open.
struct QoSBox : AppBox {
  QoSBox() { begin(); }
  // Reads the stored rule records from qos_list1 to qos_list11 in order. Empty slots at the end
  // are dropped, so a box with no rules gives an empty vector, while empty slots in the middle
  // stay in place.
  std::vector<std::string> records() {
    std::vector<std::string> out;
    // Only eleven slots are read. Every rule takes two of them, so the record checks here see at
    // most five rules.
    for (int n = 1; n < 12; ++n) out.push_back(setting("qos_list" + std::to_string(n)));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  // Returns the text between the NewQoSRules tags of the GetQoSRules answer. That text is a count,
  // then one "@index;name;category;priority;display name;protocol;start;end" entry per rule.
  std::string rules() {
    std::string body = app("GetQoSRules").body;
    // 13 is the length of "<NewQoSRules>", so from points at the first character of the list.
    auto from = body.find("<NewQoSRules>") + 13;
    return body.substr(from, body.find("</NewQoSRules>") - from);
  }
};

// AppBox logs in but opens no configuration transaction. So every change action, each with its own
// inputs, must answer 501, store nothing and start no command.
TEST(SoapQoS, ChangesOutsideATransactionAre501) {
  AppBox box;
  box.set("qos_endis_on", "0");
  struct Case {
    const char* action;
    Inputs inputs;
  } cases[] = {
      {"SetQoSEnableStatus", {{"NewQoSEnable", "1"}}},
      {"SetBandwidthControlEnableStatus",
       {{"NewEnableStatus", "1"}, {"NewBandwidthControlOption", "AutoBandwidth"}, {"NewUplinkBandwidth", "5"}}},
      {"AddQoSRule", port_rule("Cam", "TCP", "1", "2")},
      {"AddQoSRuleByEthernetPort", lan_rule("", "1")},
      {"AddQoSRuleByMAC", mac_rule("", "02:11:22:33:44:55", "phone")},
      {"UpdateQoSPriority", {{"NewQoSName", "Cam"}, {"NewPriority", "Low"}}},
      {"DeleteQoSRule", {{"NewQoSName", "Cam"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(box.app_code(c.action, c.inputs), "501") << c.action;
  EXPECT_EQ(box.setting("qos_endis_on"), "0");
  EXPECT_EQ(box.setting("qos_list1"), "");
  EXPECT_TRUE(box.detached().empty());
}

TEST(SoapQoS, EnableSwitchRestartsOnlyOnAChange) {
  QoSBox box;
  box.set("qos_endis_on", "0");
  // The Get answer uses the default one-blank gap and reports the stored 0.
  EXPECT_EQ(box.answer("GetQoSEnableStatus"),
            answer_body("GetQoSEnableStatus", "000", "    <NewQoSEnableStatus>0</NewQoSEnableStatus>\r\n"));

  // "1<x>" is taken as 1 and stored as "1". The empty value, "yes" and a missing input are all
  // refused with 402.
  EXPECT_EQ(box.answer("SetQoSEnableStatus", {{"NewQoSEnable", "1<x>"}}),
            answer_body("SetQoSEnableStatus", "000"));
  EXPECT_EQ(box.setting("qos_endis_on"), "1");
  EXPECT_EQ(box.detached(), kSwitchRestart);

  // The command log is cleared, so the checks below see only what later calls start. Setting the
  // switch to the value it already has starts nothing.
  box.forget_commands();
  EXPECT_EQ(box.app_code("SetQoSEnableStatus", {{"NewQoSEnable", "1"}}), "000");
  EXPECT_TRUE(box.detached().empty());
  for (const Inputs& bad : {Inputs{}, Inputs{{"NewQoSEnable", ""}}, Inputs{{"NewQoSEnable", "yes"}}}) {
    EXPECT_EQ(box.app_code("SetQoSEnableStatus", bad), "402");
    EXPECT_EQ(box.setting("qos_endis_on"), "1");
  }
  EXPECT_TRUE(box.detached().empty());
}

TEST(SoapQoS, BandwidthControlBothWays) {
  QoSBox box;
  // qos_width is preset to Kbps. The Set call stores "Mbps" and keeps the uplink in Kbps: 25 ×
  // 1024 = 25600.
  box.set("qos_width", "Kbps");
  EXPECT_EQ(box.answer("SetBandwidthControlEnableStatus", {{"NewEnableStatus", "1"},
                                                        {"NewBandwidthControlOption", "UplinkBandwidth"},
                                                        {"NewUplinkBandwidth", "25"}}),
            wide_answer("SetBandwidthControlEnableStatus", "000"));
  EXPECT_EQ(box.setting("qos_threshold"), "1");
  EXPECT_EQ(box.setting("qos_uprate"), "25600");
  EXPECT_EQ(box.setting("qos_bandwidth_type"), "0");
  EXPECT_EQ(box.setting("qos_width"), "Mbps");
  EXPECT_EQ(box.detached(), kSwitchRestart);
  // The Get answer turns the stored 25600 back into 25 and names the option from
  // qos_bandwidth_type 0.
  EXPECT_EQ(box.answer("GetBandwidthControlEnableStatus"),
            answer_body("GetBandwidthControlEnableStatus", "000",
                        "    <NewEnableStatus>1</NewEnableStatus>\r\n"
                        "    <NewBandwidthControlOption>UplinkBandwidth</NewBandwidthControlOption>\r\n"
                        "    <NewUplinkBandwidth>25</NewUplinkBandwidth>\r\n"));

  // A disable with AutoBandwidth still stores the uplink, 100 × 1024 = 102400. It sets
  // qos_bandwidth_type to 1 and leaves qos_width at the Kbps set here.
  box.set("qos_width", "Kbps");
  EXPECT_EQ(box.app_code("SetBandwidthControlEnableStatus", {{"NewEnableStatus", "0"},
                                                         {"NewBandwidthControlOption", "AutoBandwidth"},
                                                         {"NewUplinkBandwidth", "100"}}),
            "000");
  EXPECT_EQ(box.setting("qos_bandwidth_type"), "1");
  EXPECT_EQ(box.setting("qos_uprate"), "102400");
  EXPECT_EQ(box.setting("qos_width"), "Kbps");
  // Stored values are read back cut and escaped: "1<23456789" comes back as its first seven
  // characters, "1<23456", with < as &lt;. AutoBandwidth reports an uplink of 0.
  box.set("qos_threshold", "1<23456789");
  EXPECT_EQ(box.answer("GetBandwidthControlEnableStatus"),
            answer_body("GetBandwidthControlEnableStatus", "000",
                        "    <NewEnableStatus>1&lt;23456</NewEnableStatus>\r\n"
                        "    <NewBandwidthControlOption>AutoBandwidth</NewBandwidthControlOption>\r\n"
                        "    <NewUplinkBandwidth>0</NewUplinkBandwidth>\r\n"));
}

// Each case takes the good inputs and swaps one value, or drops that input when the value is
// nullopt. The uplink accepts only digits from 1 to 100 ("0", "101" and "-5" fail), the status
// only 0 or 1, and the option only in its exact case.
TEST(SoapQoS, BadBandwidthInputChangesNothing) {
  QoSBox box;
  const char* keys[] = {"qos_threshold", "qos_uprate", "qos_bandwidth_type", "qos_width"};
  for (const char* key : keys) box.set(key, "kept");
  const Inputs good{{"NewEnableStatus", "1"},
                    {"NewBandwidthControlOption", "UplinkBandwidth"},
                    {"NewUplinkBandwidth", "1"}};
  struct Case {
    std::string name;
    std::optional<std::string> value;
  } cases[] = {
      {"NewEnableStatus", "2"},           {"NewEnableStatus", "10"},
      {"NewEnableStatus", std::nullopt},  {"NewBandwidthControlOption", "uplinkbandwidth"},
      {"NewBandwidthControlOption", ""},  {"NewUplinkBandwidth", "0"},
      {"NewUplinkBandwidth", "101"},      {"NewUplinkBandwidth", "1a"},
      {"NewUplinkBandwidth", ""},         {"NewUplinkBandwidth", "-5"},
      {"NewUplinkBandwidth", std::nullopt},
  };
  for (const Case& c : cases) {
    Inputs inputs;
    // The other inputs keep their values and their order, so each variant differs from good in one
    // input only.
    for (const auto& [name, value] : good) {
      if (name != c.name) inputs.push_back({name, value});
      else if (c.value) inputs.push_back({name, *c.value});
    }
    EXPECT_EQ(box.answer("SetBandwidthControlEnableStatus", inputs),
              wide_answer("SetBandwidthControlEnableStatus", "402"))
        << c.name << "=" << c.value.value_or("(none)");
  }
  // All four keys still read "kept", so a refused call writes none of them, not even in part.
  for (const char* key : keys) EXPECT_EQ(box.setting(key), "kept") << key;
  EXPECT_TRUE(box.detached().empty());
}

TEST(SoapQoS, PortRulesAndTheirConflicts) {
  QoSBox box;
  // With no rules the list is only the count, 0.
  EXPECT_EQ(box.rules(), "0");
  EXPECT_EQ(box.answer("AddQoSRule", port_rule("Cam", "TCP", "100", "200")),
            wide_answer("AddQoSRuleStatus", "000"));
  EXPECT_EQ(box.detached(), kRulesRestart);
  // Another protocol may share the ports; the TCP half of TCP/UDP may not.
  EXPECT_EQ(box.app_code("AddQoSRule", port_rule("Voice", "UDP", "150", "160", "Highest")), "000");
  EXPECT_EQ(box.answer("AddQoSRule", port_rule("Both", "TCP/UDP", "150", "300")),
            wide_answer("AddQoSRuleStatus", "402"));
  // A name already in use answers 002, even with another protocol on free ports.
  EXPECT_EQ(box.app_code("AddQoSRule", port_rule("Cam", "UDP", "1000", "1001")), "002");
  // A range that starts just past another one is apart from it.
  Inputs spelled = port_rule("Both", "TCP/UDP", "201", "201", "Low");
  // Index 3 is the start port. Renamed to NewStartingPort, the rule is still accepted, so the
  // action takes either spelling.
  spelled[3].first = "NewStartingPort";
  EXPECT_EQ(box.app_code("AddQoSRule", spelled), "000");

  // Each rule fills two slots. A one-protocol rule stores its record and "0", while TCP/UDP stores
  // a TCP and a UDP record. The fourth field is the priority: Highest 0, High 1, Low 3.
  EXPECT_EQ(box.records(), (std::vector<std::string>{
                               "Cam 0 Add 1 TCP 100 200 ---- ----", "0",
                               "Voice 0 Add 0 UDP 150 160 ---- ----", "0",
                               "Both 0 Add 3 TCP 201 201 ---- ----",
                               "Both 0 Add 3 UDP 201 201 ---- ----"}));
  // The list joins the two halves of Both into one TCP/UDP entry. Its display name is the rule
  // name followed by " Applications".
  EXPECT_EQ(box.rules(),
            "3@1;Cam;Applications;High;Cam Applications;TCP;100;200"
            "@2;Voice;Applications;Highest;Voice Applications;UDP;150;160"
            "@3;Both;Applications;Low;Both Applications;TCP/UDP;201;201");
  // Three adds were accepted, each starting both restart commands; the refused ones added none.
  EXPECT_EQ(box.detached().size(), 3 * kRulesRestart.size());
}

// Every bad input answers 402, stores no record and starts no command. The checks cover names with
// blanks or line feeds, a 65-character name, ports 0 and 65536, a start above the end, non-digit
// ports, and protocols other than the exact TCP, UDP or TCP/UDP.
TEST(SoapQoS, BadPortRulesAreRefused) {
  QoSBox box;
  struct Case {
    const char* what;
    Inputs inputs;
  } cases[] = {
      {"blank in the name", port_rule("My Cam", "TCP", "1", "2")},
      {"empty name", port_rule("", "TCP", "1", "2")},
      {"line feed in the name", port_rule("Cam\nX", "TCP", "1", "2")},
      {"name too long", port_rule(std::string(65, 'n'), "TCP", "1", "2")},
      {"unknown priority", port_rule("Cam", "TCP", "1", "2", "Top")},
      {"unknown protocol", port_rule("Cam", "ICMP", "1", "2")},
      {"protocol in lower case", port_rule("Cam", "tcp", "1", "2")},
      {"port 0", port_rule("Cam", "TCP", "0", "2")},
      {"port 65536", port_rule("Cam", "TCP", "1", "65536")},
      {"start after end", port_rule("Cam", "TCP", "200", "100")},
      {"port with a letter", port_rule("Cam", "TCP", "1a", "2")},
      {"no name", {{"NewPriority", "High"}, {"NewConnectionType", "TCP"}, {"NewStaringPort", "1"}, {"NewEndingPort", "2"}}},
      {"no ports", {{"NewQoSName", "Cam"}, {"NewPriority", "High"}, {"NewConnectionType", "TCP"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(box.answer("AddQoSRule", c.inputs), wide_answer("AddQoSRuleStatus", "402")) << c.what;
  EXPECT_TRUE(box.records().empty());
  EXPECT_TRUE(box.detached().empty());
}

TEST(SoapQoS, LanPortRules) {
  QoSBox box;
  // A LAN rule stores the same record in both of its slots. Its fields are the name, 2, the port
  // and the priority number.
  EXPECT_EQ(box.answer("AddQoSRuleByEthernetPort", lan_rule("", "3")),
            wide_answer("AddQoSRuleByEthernetPortStatus", "000"));
  // "LAN Port 2" is accepted and stored as LAN_Port_2, while "My printer" is refused below as a
  // name with a blank.
  EXPECT_EQ(box.app_code("AddQoSRuleByEthernetPort", lan_rule("LAN Port 2", "2", "Highest")), "000");
  EXPECT_EQ(box.records(), (std::vector<std::string>{
                               "LAN_Port_3 2 3 3 ---- ---- ---- ---- ----",
                               "LAN_Port_3 2 3 3 ---- ---- ---- ---- ----",
                               "LAN_Port_2 2 2 0 ---- ---- ---- ---- ----",
                               "LAN_Port_2 2 2 0 ---- ---- ---- ---- ----"}));
  EXPECT_EQ(box.rules(),
            "2@1;LAN_Port_3;Ethernet LAN Port;Low;LAN Port 3;;3;"
            "@2;LAN_Port_2;Ethernet LAN Port;Highest;LAN Port 2;;2;");

  // Here a taken port answers 402 but a taken name answers 002. Only ports 5 and 0 are shown
  // refused.
  struct Case {
    const char* what;
    Inputs inputs;
    const char* code;
  } cases[] = {
      {"the port has a rule", lan_rule("Printer", "3"), "402"},
      {"the name has a rule", lan_rule("LAN_Port_2", "4"), "002"},
      {"port 5", lan_rule("Printer", "5"), "402"},
      {"port 0", lan_rule("Printer", "0"), "402"},
      {"no port", {{"NewQoSName", "Printer"}, {"NewPriority", "Low"}}, "402"},
      {"unknown priority", lan_rule("Printer", "4", "Urgent"), "402"},
      {"blank in the name", lan_rule("My printer", "4"), "402"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(box.answer("AddQoSRuleByEthernetPort", c.inputs),
              wide_answer("AddQoSRuleByEthernetPortStatus", c.code))
        << c.what;
  // The refused cases leave the four records and the four commands from the two accepted adds.
  EXPECT_EQ(box.records().size(), 4u);
  EXPECT_EQ(box.detached().size(), 2 * kRulesRestart.size());
}

TEST(SoapQoS, DeviceRules) {
  QoSBox box;
  // Unlike the other two add actions, this answer's element has no "Status" suffix.
  EXPECT_EQ(box.answer("AddQoSRuleByMAC", mac_rule("", "02:11:22:33:44:55", "phone")),
            wide_answer("AddQoSRuleByMAC", "000"));
  // An address without colons is stored with them, in its own letter case: 0211223344AA becomes
  // 02:11:22:33:44:AA. In the list the name tv&radio is escaped as tv&amp;radio.
  EXPECT_EQ(box.app_code("AddQoSRuleByMAC", mac_rule("tv&radio", "0211223344AA", "tv", "Highest")), "000");
  EXPECT_EQ(box.records(), (std::vector<std::string>{
                               "Pri_MAC_334455 3 ---- 2 ---- ---- ---- phone 02:11:22:33:44:55",
                               "Pri_MAC_334455 3 ---- 2 ---- ---- ---- phone 02:11:22:33:44:55",
                               "tv&radio 3 ---- 0 ---- ---- ---- tv 02:11:22:33:44:AA",
                               "tv&radio 3 ---- 0 ---- ---- ---- tv 02:11:22:33:44:AA"}));
  EXPECT_EQ(box.rules(),
            "2@1;Pri_MAC_334455;MAC Address;Normal;MAC 02:11:22:33:44:55;;02:11:22:33:44:55;phone"
            "@2;tv&amp;radio;MAC Address;Highest;MAC 02:11:22:33:44:AA;;02:11:22:33:44:AA;tv");

  // A device name already in use answers 002. A taken address, even in other letters, or a taken
  // rule name answers 402. The cases also refuse a group address, a 33-character device name and
  // priorities in the wrong case.
  struct Case {
    const char* what;
    Inputs inputs;
    const char* code;
  } cases[] = {
      {"the device has a rule", mac_rule("New", "02:11:22:33:44:66", "phone"), "002"},
      {"the address has a rule, in other letters", mac_rule("New", "02:11:22:33:44:aa", "laptop"), "402"},
      {"the name has a rule", mac_rule("tv&radio", "02:11:22:33:44:66", "laptop"), "402"},
      {"not an address", mac_rule("New", "02:11:22:33:44", "laptop"), "402"},
      {"a group address", mac_rule("New", "01:00:5e:00:00:01", "laptop"), "402"},
      {"blank in the device name", mac_rule("New", "02:11:22:33:44:66", "my laptop"), "402"},
      {"control character in the device name", mac_rule("New", "02:11:22:33:44:66", "lap\ttop"), "402"},
      {"empty device name", mac_rule("New", "02:11:22:33:44:66", ""), "402"},
      {"blank in the rule name", mac_rule("New rule", "02:11:22:33:44:66", "laptop"), "402"},
      {"control character in the rule name", mac_rule("New\x01", "02:11:22:33:44:66", "laptop"), "402"},
      {"rule name too long", mac_rule(std::string(65, 'r'), "02:11:22:33:44:66", "laptop"), "402"},
      {"device name too long", mac_rule("New", "02:11:22:33:44:66", std::string(33, 'd')), "402"},
      {"unknown priority", mac_rule("New", "02:11:22:33:44:66", "laptop", "normal"), "402"},
      {"no address", {{"NewQoSName", "New"}, {"NewPriority", "Low"}, {"NewDeviceName", "laptop"}}, "402"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(box.answer("AddQoSRuleByMAC", c.inputs), wide_answer("AddQoSRuleByMAC", c.code)) << c.what;
  EXPECT_EQ(box.records().size(), 4u);
  EXPECT_EQ(box.detached().size(), 2 * kRulesRestart.size());
}

// The two rules are written by hand, Both as a TCP and a UDP half. The update must rewrite the
// priority in both halves, and the list still shows them as one TCP/UDP rule.
TEST(SoapQoS, PriorityUpdateTouchesBothHalvesOfTheRule) {
  QoSBox box;
  box.set("qos_list1", "Cam 0 Add 1 TCP 100 200 ---- ----");
  box.set("qos_list2", "0");
  box.set("qos_list3", "Both 0 Add 1 TCP 300 300 ---- ----");
  box.set("qos_list4", "Both 0 Add 1 UDP 300 300 ---- ----");

  EXPECT_EQ(box.answer("UpdateQoSPriority", {{"NewQoSName", "Both"}, {"NewPriority", "Low"}}),
            wide_answer("UpdateQoSPriority", "000"));
  EXPECT_EQ(box.app_code("UpdateQoSPriority", {{"NewQoSName", "Cam"}, {"NewPriority", "Highest"}}), "000");
  EXPECT_EQ(box.records(), (std::vector<std::string>{
                               "Cam 0 Add 0 TCP 100 200 ---- ----", "0",
                               "Both 0 Add 3 TCP 300 300 ---- ----",
                               "Both 0 Add 3 UDP 300 300 ---- ----"}));
  EXPECT_EQ(box.detached().size(), 2 * kRulesRestart.size());
  EXPECT_EQ(box.rules(),
            "2@1;Cam;Applications;Highest;Cam Applications;TCP;100;200"
            "@2;Both;Applications;Low;Both Applications;TCP/UDP;300;300");

  box.forget_commands();
  // An unknown name answers 001, while a bad or missing input answers 402. None of them changes a
  // record or starts a command.
  EXPECT_EQ(box.app_code("UpdateQoSPriority", {{"NewQoSName", "Nobody"}, {"NewPriority", "Low"}}), "001");
  EXPECT_EQ(box.app_code("UpdateQoSPriority", {{"NewQoSName", "Cam"}, {"NewPriority", "Lowest"}}), "402");
  EXPECT_EQ(box.app_code("UpdateQoSPriority", {{"NewPriority", "Low"}}), "402");
  EXPECT_EQ(box.setting("qos_list1"), "Cam 0 Add 0 TCP 100 200 ---- ----");
  EXPECT_TRUE(box.detached().empty());
}

// The three rules fill slots 1 to 6 in the order they were added. The commands from the adds are
// cleared, so only the delete's commands are compared.
TEST(SoapQoS, DeletingTheFirstOfThreeMovesTheOthersDown) {
  QoSBox box;
  ASSERT_EQ(box.app_code("AddQoSRule", port_rule("Cam", "TCP/UDP", "100", "200")), "000");
  ASSERT_EQ(box.app_code("AddQoSRuleByEthernetPort", lan_rule("", "1")), "000");
  ASSERT_EQ(box.app_code("AddQoSRuleByMAC", mac_rule("Tv", "02:11:22:33:44:77", "tv")), "000");
  box.forget_commands();

  // Deleting Cam frees slots 1 and 2, and the four remaining records move down to slots 1 to 4.
  EXPECT_EQ(box.answer("DeleteQoSRule", {{"NewQoSName", "Cam"}}), wide_answer("DeleteQoSRule", "000"));
  EXPECT_EQ(box.records(), (std::vector<std::string>{
                               "LAN_Port_1 2 1 3 ---- ---- ---- ---- ----",
                               "LAN_Port_1 2 1 3 ---- ---- ---- ---- ----",
                               "Tv 3 ---- 2 ---- ---- ---- tv 02:11:22:33:44:77",
                               "Tv 3 ---- 2 ---- ---- ---- tv 02:11:22:33:44:77"}));
  EXPECT_EQ(box.detached(), kRulesRestart);

  box.forget_commands();
  // Deleting a name that is gone answers 002, where UpdateQoSPriority answers 001 for an unknown
  // name.
  EXPECT_EQ(box.app_code("DeleteQoSRule", {{"NewQoSName", "Cam"}}), "002");
  EXPECT_EQ(box.app_code("DeleteQoSRule", {{"NewQoSName", std::string(65, 'x')}}), "402");
  EXPECT_EQ(box.app_code("DeleteQoSRule", {}), "402");
  EXPECT_EQ(box.records().size(), 4u);
  EXPECT_TRUE(box.detached().empty());

  // Committed at the end of the transaction like every other change.
  EXPECT_EQ(box.app_code("ConfigurationFinished", {{"NewStatus", "ChangesApplied"}}), "000");
  // After the transaction ends, the flash configuration holds the Tv record in slot 3, where the
  // delete moved it from slot 5.
  EXPECT_NE(box.file("/flash/config").find("qos_list3=Tv 3 ---- 2"), std::string::npos);
}

// The records are in the web pages' form. Quake has category 1 and is shown as Online Gaming Quake
// 3. Web's two halves become one TCP/UDP entry with the start ports joined as "443,80,8080".
TEST(SoapQoS, RulesTheWebPagesMadeAreShownWithTheirDisplayNames) {
  QoSBox box;
  box.set("qos_list1", "Quake 1 Quake-3 1 UDP 27910 27919 ---- ----");
  box.set("qos_list2", "0");
  box.set("qos_list3", "Web 0 Add 2 TCP 80,8080 80 ---- ----");
  box.set("qos_list4", "Web 0 Add 2 UDP 443 80 ---- ----");
  EXPECT_EQ(box.answer("GetQoSRules"),
            answer_body("GetQoSRules", "000",
                        "    <NewQoSRules>2@1;Quake;Online Gaming;High;Online Gaming Quake 3;UDP;27910;27919"
                        "@2;Web;Applications;Normal;Web Applications;TCP/UDP;443,80,8080;80</NewQoSRules>\r\n"));
  // A web rule may overlap ports of a new rule only with another protocol.
  EXPECT_EQ(box.app_code("AddQoSRule", port_rule("Game", "UDP", "27919", "27920")), "402");
  // TCP may overlap Quake's ports because Quake uses UDP only, while the UDP add above was refused
  // with 402.
  EXPECT_EQ(box.app_code("AddQoSRule", port_rule("Game", "TCP", "27919", "27920")), "000");
}

// The list answer stays within 9,999 characters: it ends with the last whole
// entry that fits, and its count names that entry.
TEST(SoapQoS, ALongListIsCutAtAWholeEntry) {
  // 200 rules fill qos_list1 to qos_list400, which is more than the answer can hold. So the list
  // must end on an entry whose index is below 200.
  QoSBox box;
  constexpr int kRules = 200;
  for (int k = 1; k <= kRules; ++k) {
    box.set("qos_list" + std::to_string(2 * k - 1), "Rule" + std::to_string(k) + " 0 Add 2 TCP 1 2 ---- ----");
    box.set("qos_list" + std::to_string(2 * k), "0");
  }
  const std::string answer = box.answer("GetQoSRules");
  EXPECT_LE(answer.size(), 9999u);
  EXPECT_GT(answer.size(), 9900u);
  const std::string list = box.rules();
  // The last entry is the text after the final '@'. Its index, taken before the first ';', must
  // equal the count at the list's start and appear whole in the entry's name.
  const std::string last = list.substr(list.rfind('@') + 1);
  const std::string number = last.substr(0, last.find(';'));
  EXPECT_TRUE(list.starts_with(number + "@1;Rule1;")) << list.substr(0, 40);
  EXPECT_EQ(last, number + ";Rule" + number + ";Applications;Normal;Rule" + number + " Applications;TCP;1;2");
  EXPECT_LT(std::stoi(number), kRules);
}

}  // namespace
}  // namespace orvik::test
