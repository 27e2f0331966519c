// The PPPoE discovery probe on a real veth pair: against pppoe-server, with
// nobody answering, and against a crafted peer that sends hostile offers.
//
// pppoe-server on this machine: discovery is its own work, done before any
// PPP is involved. It answers the PADI with a PADO (AC-Name, Service-Name,
// an AC-Cookie of its own making, our Host-Uniq), checks that cookie on the
// PADR and answers with a PADS carrying session id 1, then starts pppd for
// the session ("pppd pty '/usr/sbin/pppoe -n -I isp0 -e 1:...' file
// /etc/ppp/pppoe-server-options ..."); pppd exits with status 2 at once for
// want of that options file (this kernel has no PPP either). The server
// keeps running, and our PADT reaches it: it logs each tag of the PADT as
// "PADT: Generic-Error: ...", the farewell text among them.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "detect/netns_fixture.h"
#include "detect/pppoe_probe.h"

namespace orvik::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kDiscoveryType = 0x8863;
constexpr std::uint8_t kPadi = 0x09, kPadr = 0x19, kPadt = 0xa7;
constexpr int kPeerReadySeconds = 10;
// A probe still running after a minute is stuck (killed: result -1).
constexpr int kStuckSeconds = 60;

Bytes from_hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string to_hex(const Bytes& bytes) {
  std::string out;
  char two[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

Bytes mac_bytes(std::string_view text) {
  std::string hex;
  for (char c : text)
    if (c != ':') hex += c;
  return from_hex(hex);
}

Bytes tag(std::uint16_t type, const Bytes& value) {
  Bytes t{static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type),
          static_cast<std::uint8_t>(value.size() >> 8), static_cast<std::uint8_t>(value.size())};
  t.insert(t.end(), value.begin(), value.end());
  return t;
}

Bytes slice(const Bytes& b, std::size_t at, std::size_t n) {
  if (at > b.size()) return {};
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + n)));
}

unsigned get16(const Bytes& b, std::size_t at) { return b.size() < at + 2 ? 0u : (b[at] << 8 | b[at + 1]); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The frames the crafted peer recorded from the device, in order.
std::vector<Bytes> recorded(const std::string& path) {
  std::vector<Bytes> frames;
  std::ifstream in(path);
  std::string code, hex;
  while (in >> code >> hex) frames.push_back(from_hex(hex));
  return frames;
}

std::vector<std::uint8_t> codes(const std::vector<Bytes>& frames) {
  std::vector<std::uint8_t> out;
  for (const Bytes& f : frames) out.push_back(f.size() > 15 ? f[15] : 0);
  return out;
}

// A cookie longer than the console dump shows, and a relay id.
const Bytes kCookie = from_hex("000102030405060708090a0b0c0d0e0f1011121314151617");
const Bytes kRelay = from_hex("c0ffee000001");
const std::string kCookieLine =
    "Got a cookie: 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13...";

class PppoeProbeTest : public NetnsTest {
 protected:
  struct CraftedRun {
    int result = -1;
    std::string console;
    std::vector<Bytes> frames;
  };

  // The probe against the crafted peer handing out `session` in its PADS;
  // waits until the peer has recorded `frames_expected` frames (or a while).
  CraftedRun run_crafted(unsigned session, std::size_t frames_expected, bool flood = false) {
    CraftedRun run;
    const std::string record = net().work_dir() + "/frames";
    std::vector<std::string> argv{"python3",    detect_test_file("crafted_pppoe_peer.py"),
                                  std::string(kIspInterface), record, to_hex(kCookie), to_hex(kRelay),
                                  std::to_string(session)};
    if (flood) argv.push_back("flood");
    PeerProcess peer = net().start_peer("crafted", argv);
    if (!peer.wait_packet_socket(kDiscoveryType, kPeerReadySeconds)) {
      ADD_FAILURE() << "the crafted peer did not start: " << peer.log();
      return run;
    }
    run.result = net().run_in_device(detect::probe_pppoe, kStuckSeconds);
    for (int i = 0; i < 100 && recorded(record).size() < frames_expected; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.frames = recorded(record);
    run.console = net().root().console();
    EXPECT_TRUE(peer.running()) << peer.log();
    return run;
  }
};

TEST_F(PppoeProbeTest, CompletesDiscoveryWithPppoeServerAndClosesTheSession) {
  PeerProcess server = net().start_peer(
      "pppoe-server", {"pppoe-server", "-F", "-I", std::string(kIspInterface), "-C", "TestAC", "-S", "internet"});
  ASSERT_TRUE(server.wait_packet_socket(kDiscoveryType, kPeerReadySeconds)) << server.log();

  EXPECT_EQ(net().run_in_device(detect::probe_pppoe, kStuckSeconds), 1);
  const std::string console = net().root().console();
  EXPECT_TRUE(contains(console, "Access-Concentrator: TestAC\n")) << console;
  EXPECT_TRUE(contains(console, "Service-Name: internet\n")) << console;
  // The server's cookie went back in the PADR; it answers only when it
  // finds its own cookie unchanged.
  EXPECT_TRUE(contains(console, "Got a cookie:")) << console;
  EXPECT_TRUE(contains(console, "discoveryState = 1\n")) << console;
  EXPECT_TRUE(contains(console, "discoveryState = 3\n")) << console;
  EXPECT_TRUE(contains(console, "init_PADT packet size = ")) << console;
  EXPECT_TRUE(server.running()) << server.log();
  // Whether the server itself logs our PADT depends on a race inside it
  // (its session helper exits at once here, for want of PPP), so the PADT's
  // bytes are checked against the crafted peer below instead.
}

// Three attempts of five empty 2-second waits: the only slow case.
TEST_F(PppoeProbeTest, NobodyAnsweringGivesZero) {
  EXPECT_EQ(net().run_in_device(detect::probe_pppoe, kStuckSeconds), 0);
  const std::string console = net().root().console();
  EXPECT_TRUE(contains(console, "discoveryState = 0\nclose fd due to status error\n")) << console;
  EXPECT_FALSE(contains(console, "init PADR packet")) << console;
}

TEST_F(PppoeProbeTest, HostileOffersArePassedOverAndTheCookieIsCopiedWhole) {
  // PADI (answered with hostile offers only), PADI (a good offer), PADR.
  CraftedRun run = run_crafted(0, 3);
  EXPECT_EQ(run.result, 1);
  const std::string& console = run.console;
  EXPECT_TRUE(contains(console, "Invalid PPPoE tag length (200)\n")) << console;
  EXPECT_TRUE(contains(console, "Invalid PPPoE packet length (1478)\n")) << console;
  EXPECT_TRUE(contains(console, kCookieLine + "\n")) << console;
  EXPECT_TRUE(contains(console, "Got a Relay-ID: c0 ff ee 00 00 01\n")) << console;
  EXPECT_FALSE(contains(console, "Got a cookie: 66 6f 72")) << "the foreign offer was walked:\n" << console;
  EXPECT_TRUE(contains(console, "discoveryState = 1\n")) << console;
  // The PADO sent in answer to the PADR does not count as a wait; the PADS
  // with another Host-Uniq does; the last PADS completes discovery.
  EXPECT_TRUE(contains(console, "Reveive the previous PPPoE PADO packet, ignore it\n")) << console;
  EXPECT_TRUE(contains(console, "discoveryState = 3\n")) << console;
  // Session id 0: nothing to close.
  EXPECT_FALSE(contains(console, "init_PADT")) << console;
  EXPECT_EQ(codes(run.frames), (std::vector<std::uint8_t>{kPadi, kPadi, kPadr}));
  if (run.frames.size() < 3) return;

  const Bytes& padi = run.frames[0];
  const Bytes& padr = run.frames[2];
  const Bytes host_uniq = slice(padi, 28, 4);
  EXPECT_EQ(padi.size(), 32u);
  EXPECT_EQ(slice(padr, 0, 6), mac_bytes(kIspMac));
  EXPECT_EQ(slice(padr, 6, 6), mac_bytes(kDeviceMac));
  Bytes tags = tag(0x0101, {});
  for (const Bytes& t : {tag(0x0103, host_uniq), tag(0x0104, kCookie), tag(0x0110, kRelay)})
    tags.insert(tags.end(), t.begin(), t.end());
  EXPECT_EQ(get16(padr, 16), 0u);
  EXPECT_EQ(get16(padr, 18), tags.size());
  EXPECT_EQ(slice(padr, 20, padr.size()), tags);
  EXPECT_EQ(padr.size(), 32 + tag(0x0104, kCookie).size() + tag(0x0110, kRelay).size());
}

TEST_F(PppoeProbeTest, SessionIsClosedWithPadtCarryingTheCopiedTags) {
  constexpr unsigned kSession = 0x2a01;
  CraftedRun run = run_crafted(kSession, 4);
  EXPECT_EQ(run.result, 1);
  ASSERT_EQ(codes(run.frames), (std::vector<std::uint8_t>{kPadi, kPadi, kPadr, kPadt})) << run.console;

  const Bytes& padt = run.frames[3];
  const Bytes host_uniq = slice(run.frames[0], 28, 4);
  const std::string farewell = "Complete the PPPoE Discovery handshake process, Bye Bye ^_^V !";
  Bytes tags = tag(0x0103, host_uniq);
  for (const Bytes& t : {tag(0x0203, Bytes(farewell.begin(), farewell.end())), tag(0x0104, kCookie),
                         tag(0x0110, kRelay)})
    tags.insert(tags.end(), t.begin(), t.end());
  EXPECT_EQ(slice(padt, 0, 6), mac_bytes(kIspMac));
  EXPECT_EQ(get16(padt, 16), kSession);
  EXPECT_EQ(get16(padt, 18), 74 + tag(0x0104, kCookie).size() + tag(0x0110, kRelay).size());
  EXPECT_EQ(slice(padt, 20, padt.size()), tags);
  EXPECT_TRUE(contains(run.console, "init_PADT packet size = " + std::to_string(padt.size()) + "\n")) << run.console;
}

// A PADO arriving every 20 ms after the PADR never uses up a wait, yet each
// attempt still ends (at its deadline): two PADRs, then nothing found.
TEST_F(PppoeProbeTest, EndlessPadosAfterThePadrDoNotHoldTheProbe) {
  CraftedRun run = run_crafted(0, 4, true);
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(contains(run.console, "Reveive the previous PPPoE PADO packet, ignore it\n")) << run.console;
  EXPECT_TRUE(contains(run.console, "discoveryState = 1\n")) << run.console;
  EXPECT_TRUE(contains(run.console, "discoveryState = 2\n")) << run.console;
  EXPECT_FALSE(contains(run.console, "discoveryState = 3")) << run.console;
  EXPECT_EQ(codes(run.frames), (std::vector<std::uint8_t>{kPadi, kPadi, kPadr, kPadr}));
}

}  // namespace
}  // namespace orvik::test
