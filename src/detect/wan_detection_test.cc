/*
 * Tests the WAN detection driver in a language-test sandbox where commands are only journaled.
 * SetUp seeds a client address, an ARP row for it, a factory MAC, a pppoe protocol and a plugged
 * cable. Each test then checks the journal of recorded commands, the settings, the result file and
 * /var/log/messages. Order checks compare the first journal position of each line, so they test
 * sequence, not just presence. The flag table pins which flag values give which type code when no
 * DHCP connection gets through.
 */
#include "detect/wan_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/status_files.h"
#include "detect/detection_codes.h"
#include "template/strings/language_test_support.h"

namespace orvik::detect {
namespace {

// A plain sandbox: no network may be touched, so every probe finds nothing
// and every interface change is only recorded.
class WanDetectionTest : public template_::testing::LanguageTest {
 protected:
  // The client address and the ARP row belong together: the PC MAC is the ARP entry for the client
  // address, and it is uppercased in use (A4:5E:60:01:02:03). A test that moves the address to one
  // without a row gets no PC MAC.
  void SetUp() override {
    LanguageTest::SetUp();
    core::request().client_address = "192.168.1.2";
    write("/proc/net/arp",
          "IP address       HW type     Flags       HW address            Mask     Device\n"
          "192.168.1.2      0x1         0x2         a4:5e:60:01:02:03     *        br0\n");
    // Created so that the detection's log lines can be read back from /var/log/messages.
    std::filesystem::create_directories(host("/var/log"));
    set("wan_factory_mac", "00:11:22:33:44:55");
    set("wan_proto", "pppoe");
    cable(true);
  }
  // The cable state comes from /tmp/port_status; "0" makes detection end at once with kCodeNoLink.
  void cable(bool plugged) const { write("/tmp/port_status", plugged ? "1\n" : "0\n"); }
  int result() const { return core::read_status_code(kDetectionResultFile); }
  // Exact whole-line match, unlike journal_at, which matches a substring.
  bool journal_has(std::string_view line) const {
    for (const auto& c : commands()) {
      if (c == line) return true;
    }
    return false;
  }
  // Position of the first journal line containing `text`, -1 when none.
  int journal_at(std::string_view text) const {
    auto lines = commands();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
};

// Every call must leave wan_proto at pppoe again. Examples from the table: 1 and 3 give PPPoE; 4,
// 5 and 127 give PPTP; 0, 2, 8, 18, 128 and 255 end as Static.
TEST_F(WanDetectionTest, FlagsMapToTypeCodesWhenNoDhcpConnectionWorks) {
  struct Case {
    int flags;
    int code;
  };
  // No name server is known in this root, so a DHCP connection never
  // reaches the Internet.
  for (const Case c : {Case{0, kCodeStatic}, Case{1, kCodePppoe}, Case{3, kCodePppoe},
                       Case{5, kCodePptp}, Case{4, kCodePptp}, Case{8, kCodeStatic},
                       Case{2, kCodeStatic}, Case{18, kCodeStatic}, Case{127, kCodePptp},
                       Case{128, kCodeStatic}, Case{255, kCodeStatic}}) {
    EXPECT_EQ(map_detection_flags(c.flags), c.code) << "flags " << c.flags;
    EXPECT_EQ(setting("wan_proto"), "pppoe") << "the protocol comes back, flags " << c.flags;
  }
  // No mapping here leaves an internet_type setting behind.
  EXPECT_EQ(setting("internet_type"), "");
}

// With the router MAC flag, any running udhcpc is killed before a background client starts on
// brwan. No hw ether change is journaled.
TEST_F(WanDetectionTest, DhcpToTheRouterMacTriesTheDhcpClient) {
  map_detection_flags(kFlagDhcpRouter);
  EXPECT_TRUE(journal_has("shell\t/usr/bin/killall udhcpc > /dev/console"));
  EXPECT_TRUE(journal_has("shell\t/sbin/udhcpc -b -i brwan -h ZT640  > /dev/console"));
  EXPECT_EQ(journal_at("hw\tether"), -1) << "the router's own MAC is not replaced";
}

// With the PC MAC flag, brwan is taken down and given the PC MAC before the DHCP client starts.
// The MAC is stored in wan_remote_mac, and wan_ether_mac_assign stays empty.
TEST_F(WanDetectionTest, DhcpToThePcMacOnlyClonesItBeforeTheDhcpClient) {
  map_detection_flags(kFlagDhcpPc);
  const int clone = journal_at("argv\t/sbin/ifconfig\tbrwan\thw\tether\tA4:5E:60:01:02:03");
  const int client = journal_at("/sbin/udhcpc -b -i brwan");
  ASSERT_GE(clone, 0);
  EXPECT_GT(client, clone);
  EXPECT_TRUE(journal_has("interface\tbrwan\tdown"));
  EXPECT_EQ(setting("wan_remote_mac"), "A4:5E:60:01:02:03");
  EXPECT_EQ(setting("wan_ether_mac_assign"), "");
}

// The client address has no ARP row here, so there is no PC MAC to clone or store.
TEST_F(WanDetectionTest, UnknownPcMacIsNotCloned) {
  core::request().client_address = "192.168.1.77";
  map_detection_flags(kFlagDhcpPc);
  EXPECT_EQ(journal_at("hw\tether"), -1);
  EXPECT_EQ(setting("wan_remote_mac"), "");
}

// The probes find nothing here, so the flags are 0 and the code is Static. The WAN service stop
// must come before interface up, then promiscuous mode, then the service restart, and promiscuous
// mode must be turned off somewhere. The log must show the probe inputs and the zero result.
TEST_F(WanDetectionTest, FullDetectionInThePlainSandboxFindsNothing) {
  detect_wan_type();
  EXPECT_EQ(result(), kCodeStatic);
  const int stop = journal_at("wan-svc stop_for_detwan");
  const int up = journal_at("interface\tbrwan\tup");
  const int promisc = journal_at("interface\tbrwan\tpromisc-on");
  const int restart = journal_at("wan-svc restart_from_detwan");
  EXPECT_GE(stop, 0);
  EXPECT_GT(up, stop);
  EXPECT_GT(promisc, up);
  EXPECT_GT(restart, promisc);
  EXPECT_GE(journal_at("interface\tbrwan\tpromisc-off"), 0);
  const std::string log = read("/var/log/messages").value_or("");
  EXPECT_NE(log.find("[DETWAN] *Internal* from_ip: 192.168.1.2 ,wan_if_name: brwan ,dutMac: "
                     "00:11:22:33:44:55 ,pc_mac: A4:5E:60:01:02:03"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[DETWAN] *Internal* Result of do_detection is 0"), std::string::npos);
}

// An unplugged cable gives kCodeNoLink without any wan-svc command, and the app's name for it is
// "Down".
TEST_F(WanDetectionTest, UnpluggedCableEndsAtOnce) {
  cable(false);
  detect_wan_type();
  EXPECT_EQ(result(), kCodeNoLink);
  EXPECT_EQ(journal_at("wan-svc"), -1);
  EXPECT_EQ(detect_wan_type_name(), "Down");
}

// With dhcp as the protocol, the stop step is skipped but the restart still runs.
TEST_F(WanDetectionTest, DhcpServicesAreOnlyStoppedForDialledProtocols) {
  set("wan_proto", "dhcp");
  detect_wan_type();
  EXPECT_EQ(journal_at("stop_for_detwan"), -1);
  EXPECT_GE(journal_at("restart_from_detwan"), 0);
}

// The app detection restarts the WAN detached and uses the factory MAC as the router MAC.
TEST_F(WanDetectionTest, AppDetectionAnswersANameAndRestartsTheWan) {
  EXPECT_EQ(detect_wan_type_name(), "Static");
  EXPECT_TRUE(journal_has("detached\t/etc/init.d/wan-svc restart"));
  const std::string log = read("/var/log/messages").value_or("");
  EXPECT_NE(log.find("dutMac: 00:11:22:33:44:55"), std::string::npos) << "the factory MAC";
}

// Without a DHCP connection the result is kCodeDhcpOnlyNone. The restart_for_detwan command
// appears only once wan_proto is dhcp.
TEST_F(WanDetectionTest, DhcpOnlyDetection) {
  detect_wan_dhcp_only();
  EXPECT_EQ(result(), kCodeDhcpOnlyNone);
  EXPECT_EQ(journal_at("restart_for_detwan"), -1);
  set("wan_proto", "dhcp");
  detect_wan_dhcp_only();
  EXPECT_GE(journal_at("restart_for_detwan"), 0);
}

TEST_F(WanDetectionTest, ExternalDetectorGetsReformattedValuesAndItsStatusIsTheFlags) {
  // The simulator plays the detector: its exit status is the flags.
  write("/sim/device", "#!/bin/sh\n[ \"$1\" = argv ] && exit 255\nexit 0\n");
  // The script must be executable to be run as the detector.
  std::filesystem::permissions(host("/sim/device"), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  core::request().client_address = "192.168.1.2;reboot";
  DetectionMacs macs = determine_macs();
  EXPECT_EQ(macs.from, "0.0.0.0");
  const int flags = detection_flags(macs, "/usr/sbin/detwan");
  EXPECT_EQ(flags, 255);
  // 255 maps to Static, matching the flag table above.
  EXPECT_EQ(map_detection_flags(flags), kCodeStatic);
  EXPECT_TRUE(journal_has("argv\t/usr/sbin/detwan\t-p\t0.0.0.0\t-i\tbrwan\t-d\t00:11:22:33:44:55"
                          "\t-n\t00:00:00:00:00:00\t>>/dev/console"));
  const std::string log = read("/var/log/messages").value_or("");
  EXPECT_NE(log.find("result of WEXITSTATUS(status) 255"), std::string::npos);
}

// parse_mac takes colon- or dash-separated hex, and format_mac uppercases it. Short, non-hex or
// trailing text gives all zeros. client_address_text shortens IPv6, but turns IPv4 with leading
// zeros or extra text into 0.0.0.0.
TEST(DetectionMacs, ParsingAndFormatting) {
  struct Case {
    const char* text;
    const char* formatted;
  };
  for (const Case c : {Case{"a4:5e:60:01:02:03", "A4:5E:60:01:02:03"},
                       Case{"A4-5E-60-01-02-03", "A4:5E:60:01:02:03"},
                       Case{"a4:5e:60:01:02", "00:00:00:00:00:00"},
                       Case{"a4:5e:60:01:02:0g", "00:00:00:00:00:00"},
                       Case{"a4:5e:60:01:02:03;x", "00:00:00:00:00:00"},
                       Case{"", "00:00:00:00:00:00"}}) {
    EXPECT_EQ(format_mac(parse_mac(c.text)), c.formatted) << c.text;
  }
  EXPECT_EQ(client_address_text("fe80::0001"), "fe80::1");
  EXPECT_EQ(client_address_text("192.168.001.2"), "0.0.0.0");
  EXPECT_EQ(client_address_text("10.0.0.1 -x"), "0.0.0.0");
}

}  // namespace
}  // namespace orvik::detect
