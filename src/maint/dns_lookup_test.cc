/*
 * Checks name_servers on resolv.conf text, and resolve_host with a TempRoot in scope. A dotted
 * quad converts to network order without asking anyone, while a name with no server configured
 * gives 0 and one console line.
 */
#include "maint/dns_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/sandbox_fixture_test.h"

namespace orvik::maint {
namespace {

TEST(NameServers, FirstThreeFromTheFile) {
  EXPECT_EQ(name_servers("# comment\nnameserver 10.0.0.1\nsearch lan\nnameserver\t10.0.0.2  \n"
                         "nameserver 10.0.0.3\nnameserver 10.0.0.4\n"),
            (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
  // Forty-one digits after the keyword come back cut to kNameServerTextMax, 32.
  EXPECT_EQ(name_servers("nameserver 1" + std::string(40, '1') + "\n"),
            (std::vector<std::string>{"1" + std::string(31, '1')}));
  EXPECT_TRUE(name_servers("search lan\n").empty());
}

TEST(ResolveHost, DottedQuadAndNoServer) {
  platform::testing::TempRoot root;
  EXPECT_EQ(resolve_host("127.0.0.1"), htonl(0x7f000001));
  EXPECT_EQ(resolve_host("updates.example.com"), 0u);
  EXPECT_EQ(root.read("/dev/console"), "DNS-LOOKUP: no dns server address in /tmp/resolv.conf\n");
}

}  // namespace
}  // namespace orvik::maint
