/*
 * Checks the IPv6 text helpers on literal input, and the PPPoE and IPv6 template functions against
 * state files and settings written through the TemplateTest fixture.
 */
#include "template/internet_functions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

TEST(Ipv6Text, ShorthandWrittenOut) {
  EXPECT_EQ(ipv6_without_shorthand("2001:db8::1"), "2001:db8:0:0:0:0:0:1");
  EXPECT_EQ(ipv6_without_shorthand("::"), "0:0:0:0:0:0:0:0");
  // Leading zeros within a group are dropped, so "0a" prints as "a".
  EXPECT_EQ(ipv6_without_shorthand("fe80::0a:1"), "fe80:0:0:0:0:0:a:1");
  EXPECT_EQ(ipv6_without_shorthand("not-an-address"), "not-an-address");
}

TEST(Ipv6Text, AddressesOfOneInterface) {
  // Has a row with too few fields and a row with non-hex digits, both of which must be skipped;
  // the br0 row's prefix 0x30 is 48.
  constexpr std::string_view kTable =
      "20010db8000000000000000000000001 05 40 00 80    brwan\n"
      "fe800000000000000211223344556677 05 40 20 80    brwan\n"
      "20010db8000100000000000000000001 03 30 00 80      br0\n"
      "broken line\n"
      "2001zzb8000000000000000000000001 05 40 00 80    brwan\n";
  // Compressed output with prefix 0x40 = 64, each entry followed by a blank.
  EXPECT_EQ(ipv6_addresses_of(kTable, "brwan"), "2001:db8::1/64 fe80::211:2233:4455:6677/64 ");
  EXPECT_EQ(ipv6_addresses_of(kTable, "br0"), "2001:db8:1::1/48 ");
  EXPECT_EQ(ipv6_addresses_of(kTable, "ppp0"), "");
}

class InternetFunctionTest : public testing::TemplateTest {};

TEST_F(InternetFunctionTest, SessionsReadTheirStateFiles) {
  write("/tmp/port_status", "1\n");
  write("/etc/ppp/pppoe1-status", "1\n");
  write("/etc/ppp/pppoe1-dns.conf", "10.1.1.53\n10.1.1.54\n");
  write("/etc/ppp/pppoe1-dial-up-time", "100\n");
  write("/proc/uptime", "400.00 0.00\n");
  EXPECT_EQ(call(multipppoe1_wan_dns) + "|" + call(multipppoe2_wan_dns), "10.1.1.53<BR/>10.1.1.54|0.0.0.0");
  EXPECT_EQ(call(multippp_uptime, {"pppoe1"}) + " " + call(multippp_uptime, {"pppoe2"}), "300 0");
  EXPECT_EQ(call(bas_multipppoe_netmask, {"pppoe1"}) + " " + call(bas_multipppoe_netmask, {"pppoe2"}),
            "255.255.255.255 0.0.0.0");

  set("wan_mulpppoe1_dns_assign", "0");
  EXPECT_EQ(call(bas_mul_pppoe_dns, {"wan_mulpppoe1_dns_assign", "/etc/ppp/pppoe1-status", "/etc/ppp/pppoe1-dns.conf", "1"}),
            "var pppoe1_get_dns1=\"10.1.1.53\";var pppoe1_get_dns2=\"10.1.1.54\";");
  set("wan_mulpppoe1_dns_assign", "1");
  set("wan_ether_dns1", "9.9.9.9");
  set("wan_ether_dns2", "\"</script>");
  // With static assignment the configured servers are used and script-escaped, so the quote, '<',
  // '/' and '>' come out with backslashes.
  EXPECT_EQ(call(bas_mul_pppoe_dns, {"wan_mulpppoe1_dns_assign", "/etc/ppp/pppoe1-status", "/etc/ppp/pppoe1-dns.conf", "1"}),
            "var pppoe1_get_dns1=\"9.9.9.9\";var pppoe1_get_dns2=\"\\\"\\<\\/script\\>\";");

  set("wan_mulpppoe1_wan_assign", "0");
  write("/etc/ppp/pppoe1-ip", "100.64.0.9\n");
  EXPECT_EQ(call(bas_mul_pppoe_ip, {"wan_mulpppoe1_wan_assign", "/etc/ppp/pppoe1-status", "/etc/ppp/pppoe1-ip", "wan_mulpppoe1_ip"}),
            "100.64.0.9");
}

TEST_F(InternetFunctionTest, Ipv6AutoServersAndTheDnsChoice) {
  // The search line is skipped, and the third nameserver is dropped because only two are kept.
  write("/tmp/ipv6_dns", "search lan\nnameserver 2001:db8::53\nnameserver fd00::1\nnameserver 2001:db8::54\n");
  EXPECT_EQ(call(ipv6_auto_dns),
            "var ipv6_auto_dns1=\"2001:db8:0:0:0:0:0:53\";\nvar ipv6_auto_dns2=\"fd00:0:0:0:0:0:0:1\";\n");
  // Argument "0" selects the first form's ids and "1" the second's.
  const std::string first = call(ipv6_display_dns, {"0"});
  EXPECT_NE(first.find("name=\"DNSAssign\" value=\"0\" id=\"dnsassign_auto\""), std::string::npos) << first;
  EXPECT_NE(call(ipv6_display_dns, {"1"}).find("id=\"dns_assign_fixed\""), std::string::npos);
}

}  // namespace
}  // namespace orvik::template_
