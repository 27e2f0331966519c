// The DHCP and PPTP probes and the whole detection against real peers:
// dnsmasq for DHCP (and DNS for the Internet test), a PPTP control peer,
// pppoe-server, each on the ISP side of a namespace pair of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/config.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "detect/detection_codes.h"
#include "detect/detection_macs.h"
#include "detect/dhcp_probe.h"
#include "detect/pptp_probe.h"
#include "detect/wan_detection.h"
#include "netns_fixture.h"

namespace orvik::test {
namespace {

// MAC given to detect_wan_internal as the PC's address; the server in the PC-flag test ignores
// only the device MAC, so offers reach this one alone.
constexpr std::string_view kPcMac = "02:00:00:00:0c:01";
constexpr std::string_view kIspAddress = "10.0.0.1";

// Checks `ready` every 50 ms, 20 times per second, so the default 10 seconds means at most 200
// checks; it returns true at the first success and false once they run out, with no final check.
bool wait_for(const std::function<bool()>& ready, int seconds = 10) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Each test gets a fresh namespace pair from NetnsTest; these helpers start peers on the ISP side
// and run the code under test inside the device through run_in_device, whose int result carries
// the outcome back.
class WanProbeTest : public NetnsTest {
 protected:
  // dnsmasq handing out 10.0.0.50-99 on isp0; DNS off unless `dns_args`
  // turn it on.
  PeerProcess start_dhcp_server(std::vector<std::string> extra) {
    EXPECT_TRUE(net().add_isp_address(std::string(kIspAddress) + "/24"));
    std::vector<std::string> argv{"dnsmasq",
                                  "-k",
                                  "--conf-file=/dev/null",
                                  "--no-resolv",
                                  "--no-hosts",
                                  "--no-poll",
                                  "--user=root",
                                  "--pid-file=",
                                  "--interface=isp0",
                                  "--bind-interfaces",
                                  "--log-dhcp",
                                  "--log-facility=-",
                                  "--dhcp-leasefile=" + net().work_dir() + "/leases",
                                  "--dhcp-range=10.0.0.50,10.0.0.99,255.255.255.0,1h"};
    // DNS stays off (--port=0) unless some extra argument starts with "--port=53" (rfind at 0 is a
    // prefix test); e.g. {"--port=53", ...} adds no --port=0, so the given port is the only one.
    bool dns = false;
    for (const auto& e : extra) dns = dns || e.rfind("--port=53", 0) == 0;
    if (!dns) argv.push_back("--port=0");
    // Extras go after the defaults, so dnsmasq reads them last.
    argv.insert(argv.end(), extra.begin(), extra.end());
    PeerProcess server = net().start_peer("dnsmasq", argv);
    // Readiness is the range line in dnsmasq's log; a timeout is recorded as a failure, but the
    // server is still returned so the test can show its log.
    EXPECT_TRUE(wait_for([&] { return server.log().find("DHCP, IP range") != std::string::npos; }))
        << server.log();
    return server;
  }

  // The control type is handed to the script as is; the tests pass 2 for a peer that answers and 1
  // for one that echoes the request. The ready file appears once the peer is listening.
  PeerProcess start_pptp_peer(int control_type) {
    EXPECT_TRUE(net().add_isp_address("10.0.0.138/24"));
    const std::string ready = net().work_dir() + "/pptp.ready";
    PeerProcess peer = net().start_peer(
        "pptp", {"python3", detect_test_file("pptp_peer.py"), "10.0.0.138", ready,
                 std::to_string(control_type)});
    EXPECT_TRUE(wait_for([&] { return std::filesystem::exists(ready); })) << peer.log();
    return peer;
  }

  // The device plays its own DHCP client: the simulator answers udhcpc by
  // giving brwan the address the server would have leased.
  void simulate_dhcp_client() {
    Sandbox& root = net().root();
    std::filesystem::rename(root.host("/sim/device"), root.host("/sim/device-image"));
    root.write("/sim/device",
               "#!/bin/sh\n"
               "case \"$2\" in *'/sbin/udhcpc '*) ip addr add 10.0.0.60/24 dev brwan ;; esac\n"
               "exec \"$(dirname \"$0\")/device-image\" \"$@\"\n");
    // The written wrapper needs its execute bits before the simulator can run it.
    std::filesystem::permissions(root.host("/sim/device"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
  }

  // Runs inside the device: grep -q exits 0 only when brwan has an "inet " line, giving 1 and so
  // "has IPv4".
  std::string device_addresses() {
    return net().run_in_device([] {
      return std::system("ip -4 addr show dev brwan | grep -q 'inet ' ") == 0 ? 1 : 0;
    }) == 1
               ? "has IPv4"
               : "none";
  }

  // Result of probe_dhcp in the device: 1 offered, +2 special domain.
  int dhcp_probe(std::string_view mac) {
    // Packs the two outcomes into bits: offered is 1, special is 2, so 3 means both; `special` is
    // filled by probe_dhcp through the reference.
    return net().run_in_device([mac] {
      bool special = false;
      const bool offered = detect::probe_dhcp(detect::parse_mac(mac), special);
      return (offered ? 1 : 0) | (special ? 2 : 0);
    });
  }

  // Subtracting 10000 from the status code makes the result directly comparable with the kCode*
  // constants less 10000, as the tests expect.
  int full_detection() {
    Sandbox& root = net().root();
    root.write("/tmp/port_status", "1\n");
    return net().run_in_device([] {
      core::request().client_address = "192.168.1.2";
      detect::detect_wan_type();
      return core::read_status_code(detect::kDetectionResultFile) - 10000;
    });
  }
};

TEST_F(WanProbeTest, OfferNamingDomainAndNameServerIsAdopted) {
  PeerProcess server = start_dhcp_server(
      {"--domain=isp.bigpond.example", "--dhcp-option=option:dns-server,10.0.0.1"});
  // 3 = offered (1) plus the special-domain bit (2) for this offer's domain.
  EXPECT_EQ(dhcp_probe(kDeviceMac), 3) << server.log();
  Sandbox& root = net().root();
  EXPECT_EQ(root.read("/tmp/resolv.conf").value_or(""), "nameserver 10.0.0.1\n");
  EXPECT_EQ(root.read("/tmp/detwan-dhcp-dnslist").value_or(""), "10.0.0.1\n");
  const std::string console = root.console();
  EXPECT_NE(console.find("DHCP-Domain : isp.bigpond.example\n"), std::string::npos) << console;
  EXPECT_NE(console.find("DHCP-DNS-Server : 10.0.0.1\n"), std::string::npos) << console;
}

TEST_F(WanProbeTest, OfferWithoutOptionsCountsAndLeavesTheResolverAlone) {
  PeerProcess server = start_dhcp_server({});
  // A resolver file set up beforehand shows that an offer without a DNS option does not overwrite
  // it.
  net().root().write("/tmp/resolv.conf", "nameserver 192.0.2.53\n");
  EXPECT_EQ(dhcp_probe(kDeviceMac), 1) << server.log();
  EXPECT_EQ(net().root().read("/tmp/resolv.conf").value_or(""), "nameserver 192.0.2.53\n");
}

TEST_F(WanProbeTest, NoDhcpServerNoOffer) { EXPECT_EQ(dhcp_probe(kDeviceMac), 0); }

TEST_F(WanProbeTest, ServerServingOnlyThePcMacGivesThePcFlag) {
  // dnsmasq's "ignore" on the device MAC means only requests from the PC MAC get an offer.
  PeerProcess server = start_dhcp_server({"--dhcp-host=" + std::string(kDeviceMac) + ",ignore"});
  const int flags = net().run_in_device([] {
    return detect::detect_wan_internal(detect::parse_mac(kDeviceMac), detect::parse_mac(kPcMac));
  });
  EXPECT_EQ(flags, detect::kFlagDhcpPc) << server.log();
  // The port leaves promiscuous mode again.
  EXPECT_EQ(net().run_in_device([] {
    return std::system("ip link show brwan | grep -q PROMISC") == 0 ? 1 : 0;
  }),
            0);
}

// Malformed and foreign answers never count; a correct offer arriving on
// another interface of the device (a LAN host answering) does not either.
TEST_F(WanProbeTest, CraftedAnswersAndOffersFromAnotherInterfaceAreIgnored) {
  // A second veth, lan0 in the device with its peer lanpeer in the ISP namespace, lets the crafted
  // peer send an offer that arrives on an interface other than brwan.
  ASSERT_TRUE(net().ip_in_device(
      {"link", "add", "lan0", "type", "veth", "peer", "name", "lanpeer", "netns",
       net().isp_namespace()}));
  ASSERT_TRUE(net().ip_in_device({"link", "set", "lan0", "up"}));
  ASSERT_TRUE(net().ip_in_isp({"link", "set", "lanpeer", "up"}));
  // hostile-only must give 0, valid-last must give 1; in both runs the peer also sends an offer on
  // lanpeer, which must never make the count.
  for (const std::string mode : {"hostile-only", "valid-last"}) {
    const std::string ready = net().work_dir() + "/crafted-" + mode + ".ready";
    PeerProcess peer = net().start_peer(
        "crafted-" + mode,
        {"python3", detect_test_file("crafted_dhcp_peer.py"), "isp0", "lanpeer", mode, ready});
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(ready); })) << peer.log();
    const int expected = mode == "valid-last" ? 1 : 0;
    EXPECT_EQ(dhcp_probe(kDeviceMac), expected) << mode << "\n" << peer.log();
    EXPECT_NE(peer.log().find("sent offer-on-lan"), std::string::npos) << peer.log();
  }
}

TEST_F(WanProbeTest, PptpServerAnswering) {
  PeerProcess peer = start_pptp_peer(2);
  EXPECT_EQ(net().run_in_device([] { return detect::probe_pptp() ? 1 : 0; }), 1) << peer.log();
  // The request's length field 0x009c is 156, followed by message type 1, the magic cookie
  // 0x1a2b3c4d and control type 1, the start of a PPTP Start-Control-Connection-Request.
  EXPECT_NE(peer.log().find("request 156 009c00011a2b3c4d00010000"), std::string::npos)
      << peer.log();
  EXPECT_EQ(device_addresses(), "has IPv4") << "the probe address stays after a connection";
}

TEST_F(WanProbeTest, PptpPeerEchoingARequestDoesNotCount) {
  PeerProcess peer = start_pptp_peer(1);
  EXPECT_EQ(net().run_in_device([] { return detect::probe_pptp() ? 1 : 0; }), 0) << peer.log();
}

TEST_F(WanProbeTest, NoPptpServerResetsTheProbeAddress) {
  // The ISP address exists but nothing listens, so the connection fails and the probe must take
  // its address off brwan again.
  ASSERT_TRUE(net().add_isp_address("10.0.0.138/24"));
  EXPECT_EQ(net().run_in_device([] { return detect::probe_pptp() ? 1 : 0; }), 0);
  EXPECT_EQ(device_addresses(), "none");
}

TEST_F(WanProbeTest, DetectionConfirmsDhcpThroughTheInternetTest) {
  // The wrapper must be in place before detection runs udhcpc, so brwan gets an address for the
  // Internet test.
  simulate_dhcp_client();
  PeerProcess server = start_dhcp_server(
      {"--port=53", "--listen-address=10.0.0.1", "--dhcp-option=option:dns-server,10.0.0.1",
       "--host-record=www.orvikrouter.com,10.0.0.1"});
  // Starting from pppoe makes the later "dhcp" prove that detection rewrote the setting.
  net().root().set("wan_proto", "pppoe");
  EXPECT_EQ(full_detection(), detect::kCodeDhcp - 10000) << server.log();
  EXPECT_EQ(net().root().setting("wan_proto"), "dhcp");
  EXPECT_EQ(net().root().setting("internet_type"), "1");
  EXPECT_EQ(net().root().setting("wan_ether_wan_assign"), "0");
  // The journal holds the simulator's command log, one command per line; `has` is a substring
  // search over it.
  const auto journal = net().root().journal();
  auto has = [&](std::string_view text) {
    for (const auto& line : journal) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("wan-svc stop_for_detwan"));
  EXPECT_TRUE(has("wan-svc restart_from_detwan"));
}

// PPPoE and DHCP answered, but the DHCP connection does not reach
// the Internet (no name server offered), so the type is PPPoE and the
// configured protocol stays.
TEST_F(WanProbeTest, DetectionWithPppoeAndDhcpWithoutInternetGivesPppoe) {
  PeerProcess dhcp = start_dhcp_server({});
  PeerProcess pppoe = net().start_peer(
      "pppoe-server", {"pppoe-server", "-F", "-I", "isp0", "-C", "TestAC", "-S", "internet"});
  ASSERT_TRUE(pppoe.wait_packet_socket(0x8863, 10)) << pppoe.log();
  net().root().set("wan_proto", "pppoe");
  EXPECT_EQ(full_detection(), detect::kCodePppoe - 10000) << dhcp.log() << pppoe.log();
  EXPECT_EQ(net().root().setting("wan_proto"), "pppoe");
  const std::string log = net().root().read("/var/log/messages").value_or("");
  // dnsmasq offers to both MACs: PPPoE (1), router MAC (2), PC MAC (16).
  EXPECT_NE(log.find("Result of do_detection is 19"), std::string::npos) << log;
}

TEST_F(WanProbeTest, DetectionWithPptpAnsweringGivesPptp) {
  PeerProcess peer = start_pptp_peer(2);
  EXPECT_EQ(full_detection(), detect::kCodePptp - 10000) << peer.log();
}

// Nothing is started on the ISP side, so every probe times out and the configured protocol is left
// as it was.
TEST_F(WanProbeTest, DetectionWithNothingAnsweringGivesStatic) {
  net().root().set("wan_proto", "dhcp");
  EXPECT_EQ(full_detection(), detect::kCodeStatic - 10000);
  EXPECT_EQ(net().root().setting("wan_proto"), "dhcp");
}

}  // namespace
}  // namespace orvik::test
