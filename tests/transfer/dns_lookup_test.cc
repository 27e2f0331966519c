// The resolver against dnsmasq and a server that forges answers
// (tests/peers/dns_forger.py: forged answers name 10.6.6.6, good ones the
// peer address 127.0.0.1).
#include "maint/dns_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "transfer/peers.h"

namespace orvik::maint {
namespace {

const std::uint32_t kPeer = htonl(0x7f000001);

class DnsLookup : public test::PeerTest {};

TEST_F(DnsLookup, Dnsmasq) {
  EXPECT_EQ(dns_lookup(test::kPeerHost), kPeer);
  EXPECT_EQ(dns_lookup("alias." + std::string(test::kPeerHost)), kPeer);  // CNAME, then A
  EXPECT_EQ(resolve_host(test::kPeerHost), kPeer);
  EXPECT_EQ(dns_lookup("nohost.orvik.test"), 0u);
  EXPECT_NE(console().find("DNS-LOOKUP dns : 127.0.0.1\n"), std::string::npos) << console();
}

TEST_F(DnsLookup, ForgedAnswersRefused) {
  name_servers("nameserver 127.0.0.2\n");
  struct Case {
    const char* name;
    std::uint32_t address;
  };
  const Case cases[] = {
      {"good.forge.test", kPeer},
      {"cname.forge.test", kPeer},
      // A forged answer comes first, then the server's own: the forged one
      // must not be taken.
      {"wrongid.forge.test", kPeer},
      {"wrongsource.forge.test", kPeer},
      {"wrongport.forge.test", kPeer},
      {"noecho.forge.test", kPeer},
      {"otherq.forge.test", kPeer},
      // An A record of 5 bytes is no address.
      {"len5.forge.test", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dns_lookup(c.name), c.address) << c.name;
}

TEST_F(DnsLookup, QueryIdentifiersAreRandom) {
  name_servers("nameserver 127.0.0.2\n");
  for (int i = 0; i < 4; ++i) ASSERT_EQ(dns_lookup("good.forge.test"), kPeer);
  std::istringstream log(peer_log("forger"));
  std::vector<long> ids;
  std::string server, name;
  for (long id; log >> server >> name >> id;) ids.push_back(id);
  ASSERT_EQ(ids.size(), 4u);
  bool sequence = true;
  for (std::size_t i = 1; i < ids.size(); ++i) sequence = sequence && ids[i] == ids[i - 1] + 1;
  EXPECT_FALSE(sequence);
  EXPECT_NE(ids[0], 1314);
}

// A server that never answers costs its three attempts of kDnsReplyWaitMs
// each; the next one is asked then.
TEST_F(DnsLookup, SilentServerIsLeftInTime) {
  name_servers("nameserver 127.0.0.9\nnameserver 127.0.0.1\n");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dns_lookup(test::kPeerHost), kPeer);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(kDnsAttemptsPerServer * kDnsReplyWaitMs - 100));
  EXPECT_LT(waited, std::chrono::milliseconds(2 * kDnsAttemptsPerServer * kDnsReplyWaitMs));
}

TEST_F(DnsLookup, OnlyTheFirstThreeServers) {
  name_servers(
      "nameserver 127.0.0.11\nnameserver 127.0.0.12\nnameserver 127.0.0.13\nnameserver 127.0.0.14\n");
  EXPECT_EQ(dns_lookup("nx.forge.test"), 0u);  // 127.0.0.14 would have answered
  std::string asked = peer_log("forger");
  EXPECT_NE(asked.find("127.0.0.13 nx.forge.test"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("127.0.0.14"), std::string::npos) << asked;
  EXPECT_NE(console().find("DNS-LOOKUP dns : 127.0.0.11\nDNS-LOOKUP dns : 127.0.0.12\nDNS-LOOKUP dns : 127.0.0.13\n"),
            std::string::npos)
      << console();
  name_servers("search lan\n");
  EXPECT_EQ(dns_lookup("good.forge.test"), 0u);
  EXPECT_NE(console().find("DNS-LOOKUP: no dns server address in /tmp/resolv.conf\n"), std::string::npos);
}

}  // namespace
}  // namespace orvik::maint
