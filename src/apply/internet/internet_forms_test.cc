/*
 * Drives the Internet form handlers through whole request bodies posted to a simulated device,
 * then checks the stored settings, the raised action numbers, the result page and the wait. The
 * `ListTest` fixture supplies `post`, `set`, `setting` and `commands`, and a fake device script
 * lets a test control how the address-conflict tool answers. Each case posts one or more bodies in
 * sequence. It checks both the values derived by the handlers, such as minutes turned into
 * seconds, and what a refused form leaves untouched.
 */
#include "apply/internet/internet_forms.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

class InternetFormTest : public testing::ListTest {
 protected:
  // Reads the flag state left by the most recent post.
  static bool raised(int action) { return apply_state().raised(action); }
  // The device's conflict tool reports every address as inside the LAN.
  void conflict_tool_says_lan() const {
    // The script exits 1 only when its first two arguments are "argv /sbin/addr-conflict", which
    // the handler treats as a conflict with the LAN. It must be executable, hence the 0755 mode.
    // The LAN address set below is the one the redirect page is built from.
    write("/sim/device", "#!/bin/sh\n[ \"$1 $2\" = \"argv /sbin/addr-conflict\" ] && exit 1\nexit 0\n");
    ::chmod(host("/sim/device").c_str(), 0755);
    set("lan_ipaddr", "192.168.1.1");
  }
};

TEST_F(InternetFormTest, PppoeStoresSecondsDemandAndTheProtocol) {
  // Idle time 5 minutes becomes "300", demand "2" is copied to `wan_endis_dod`, "Dynamic" stores
  // assign "0", and the password stays empty because `hidden_pwd_change` is "0".
  EXPECT_EQ(post("submit_flag=pppoe&pppoe_username=alice&pppoe_passwd=s3cret&hidden_pwd_change=0"
                 "&hidden_pppoe_idle_time=5&hid_pppoe_dod=2&WANAssign=Dynamic&DNSAssign=1"
                 "&pppoe_dnsaddr1=9.9.9.9&MACAssign=2&Spoofmac=02:11:22:33:44:55&hid_mtu_value=1492"),
            200);
  EXPECT_EQ(setting("wan_pppoe_username"), "alice");
  EXPECT_EQ(setting("wan_pppoe_passwd"), "") << "no password change was asked for";
  EXPECT_EQ(setting("wan_pppoe_idletime"), "300");
  EXPECT_EQ(setting("wan_pppoe_demand"), "2");
  EXPECT_EQ(setting("wan_endis_dod"), "2");
  EXPECT_EQ(setting("wan_pppoe_wan_assign"), "0");
  EXPECT_EQ(setting("wan_ether_dns1"), "9.9.9.9");
  EXPECT_EQ(setting("wan_pppoe_this_mac"), "02:11:22:33:44:55");
  EXPECT_EQ(setting("wan_pppoe_mtu"), "1492");
  EXPECT_EQ(setting("wan_proto"), "pppoe");
  EXPECT_EQ(setting("failover_wired_proto"), "pppoe");
  EXPECT_EQ(setting("internet_type"), "0");
  EXPECT_EQ(setting("internet_ppp_type"), "0");
  EXPECT_TRUE(raised(1) && raised(49) && raised(59));

  // An out-of-range demand "7" normalises to "0", and a change flag of "1" stores the new
  // password.
  post("submit_flag=pppoe&hid_pppoe_dod=7&hidden_pwd_change=1&pppoe_passwd=n3w");
  EXPECT_EQ(setting("wan_endis_dod"), "0");
  EXPECT_EQ(setting("wan_pppoe_passwd"), "n3w");
}

TEST_F(InternetFormTest, PptpAndL2tpKeepTheirOwnKeys) {
  // A one-minute idle time becomes "60" seconds, and PPTP sets PPP type "1".
  post("submit_flag=pptp&pptp_username=bob&pptp_serv_ip=vpn.example.net&hidden_pptp_idle_time=1&hid_pptp_dod=1"
       "&WANAssign=1&pptp_myip=10.0.0.9&pptp_conn_id=7");
  EXPECT_EQ(setting("wan_pptp_server_ip"), "vpn.example.net");
  EXPECT_EQ(setting("wan_pptp_idle_time"), "60");
  EXPECT_EQ(setting("wan_pptp_wan_assign"), "1");
  EXPECT_EQ(setting("wan_proto"), "pptp");
  EXPECT_EQ(setting("internet_ppp_type"), "1");
  EXPECT_TRUE(raised(49));

  post("submit_flag=l2tp&l2tp_username=carol&l2tp_dod=0&hidden_l2tp_idle_time=10&l2tp_serv_ip=10.1.1.1");
  EXPECT_EQ(setting("wan_l2tp_username"), "carol");
  EXPECT_EQ(setting("wan_l2tp_idle_time"), "600");
  EXPECT_EQ(setting("wan_proto"), "l2tp");
  EXPECT_EQ(setting("internet_ppp_type"), "4");
  // The scheduler flag raised by the PPTP post does not carry into this one, since flags are read
  // after each post.
  EXPECT_FALSE(raised(49)) << "L2TP does not restart the scheduler";
  EXPECT_TRUE(raised(59));
}

TEST_F(InternetFormTest, EtherDhcpAndFixedAddress) {
  set("wan_proto", "pppoe");
  set("endis_traffic", "1");
  set("ctrl_volumn_time", "1");
  // Stored protocol PPPoE with both traffic flags at "1" triggers the traffic-limit reset.
  post("submit_flag=ether&WANAssign=dhcp&DNSAssign=0&domain_name=home&hid_mtu_value=1500");
  EXPECT_EQ(setting("wan_ether_wan_assign"), "0");
  EXPECT_EQ(setting("wan_proto"), "dhcp");
  EXPECT_EQ(setting("internet_type"), "1");
  EXPECT_EQ(setting("endis_traffic"), "0") << "a time limit does not carry over from PPP";
  EXPECT_EQ(setting("wan_domain"), "home");

  post("submit_flag=ether&WANAssign=static&ether_ipaddr=203.0.113.7&ether_subnet=255.255.255.0"
       "&ether_gateway=203.0.113.1&DNSAssign=1&ether_dnsaddr1=203.0.113.53");
  EXPECT_EQ(setting("wan_ether_wan_assign"), "1");
  EXPECT_EQ(setting("wan_proto"), "static");
  EXPECT_EQ(setting("wan_ipaddr"), "203.0.113.7");
  EXPECT_EQ(setting("wan_gateway"), "203.0.113.1");
  EXPECT_TRUE(raised(1));
  bool checked = false;
  // The command log holds tab-separated lines; this one is the conflict check for the fixed
  // address and mask.
  for (const std::string& line : commands())
    checked |= line == "argv\t/sbin/addr-conflict\t203.0.113.7\t255.255.255.0\tnoexec\t>>/dev/console";
  EXPECT_TRUE(checked);
  EXPECT_FALSE(core::request().result_page.has_value()) << "no conflict reported";
}

TEST_F(InternetFormTest, RefusedFieldsStoreNothing) {
  set("wan_proto", "dhcp");
  set("wan_ether_wan_assign", "0");
  // Each body holds one value that fails the typed-field check: a bad address, mask, MAC, MTU,
  // idle time, user name or host. All of them must give 400 and leave every checked key and the
  // restart flags as set above.
  const char* bodies[] = {
      "submit_flag=ether&WANAssign=static&ether_ipaddr=203.0.113.300&ether_subnet=255.255.255.0",
      "submit_flag=ether&WANAssign=static&ether_ipaddr=203.0.113.7&ether_subnet=255.0.255.0",
      "submit_flag=ether&WANAssign=dhcp&ether_dnsaddr1=8.8.8",
      "submit_flag=ether&WANAssign=dhcp&MACAssign=2&Spoofmac=02:11:22:33:44",
      "submit_flag=ether&WANAssign=dhcp&hid_mtu_value=9000",
      "submit_flag=pppoe&pppoe_username=a%0Ab&WANAssign=Dynamic",
      "submit_flag=pppoe&hidden_pppoe_idle_time=-5",
      "submit_flag=pptp&pptp_serv_ip=bad%20host",
      "submit_flag=wan&dmz_ip=1.2.3&spi_value=1",
      "submit_flag=wan&wan_mtu=abc",
  };
  for (const char* body : bodies) {
    EXPECT_EQ(post(body), 400) << body;
    EXPECT_EQ(setting("wan_proto"), "dhcp") << body;
    EXPECT_EQ(setting("wan_ether_wan_assign"), "0") << body;
    EXPECT_EQ(setting("wan_pppoe_username"), "") << body;
    EXPECT_EQ(setting("wan_endis_spi"), "") << body;
    EXPECT_FALSE(raised(1) || raised(2)) << body;
  }
  // A fixed address without its address field: the assign key is put back
  // and the WAN is not restarted.
  EXPECT_EQ(post("submit_flag=ether&WANAssign=static&ether_subnet=255.255.255.0"), 200);
  EXPECT_EQ(setting("wan_ether_wan_assign"), "0");
  EXPECT_EQ(setting("wan_proto"), "dhcp");
  EXPECT_FALSE(raised(1));
}

TEST_F(InternetFormTest, FixedAddressInsideTheLanMovesTheLan) {
  conflict_tool_says_lan();
  // With the tool reporting a conflict, the result redirects to the LAN address with a 30-second
  // wait and raises action 13.
  post("submit_flag=ether&WANAssign=static&ether_ipaddr=192.168.1.50&ether_subnet=255.255.255.0");
  EXPECT_EQ(core::request().result_page, "http://192.168.1.1/welcomeok.htm");
  EXPECT_EQ(core::request().result_wait, "30");
  EXPECT_EQ(setting("forfirewall"), "lan_setup");
  EXPECT_TRUE(raised(13));
  // PPPoE with a fixed address is checked as a host address.
  post("submit_flag=pppoe&WANAssign=Fixed&pppoe_ipaddr=192.168.1.60");
  EXPECT_TRUE(raised(13));
}

TEST_F(InternetFormTest, WanOptionsRestartOnlyWhatChanged) {
  set("internet_type", "0");
  set("internet_ppp_type", "0");
  set("wan_pppoe_mtu", "1492");
  set("wan_endis_igmp", "0");
  // Both the MTU and IGMP values equal the stored ones, so neither the WAN restart (1) nor the
  // wireless restart (16) is raised.
  post("submit_flag=wan&spi_value=1&wan_mtu=1492&igmp_value=0");
  EXPECT_EQ(setting("wan_endis_spi"), "1");
  EXPECT_TRUE(raised(2) && raised(3) && raised(31));
  EXPECT_FALSE(raised(1) || raised(16));
  EXPECT_EQ(setting("forfirewall"), "wan_setup");

  // MTU 1400 differs from the stored 1492, so it is written to the active key `wan_pppoe_mtu` and
  // not `wan_dhcp_mtu`. IGMP going from 0 to 1 raises action 16, and "Open" stores NAT filtering
  // "1".
  post("submit_flag=wan&wan_mtu=1400&igmp_value=1&NatInboundFiltering=Open");
  EXPECT_EQ(setting("wan_pppoe_mtu"), "1400");
  EXPECT_EQ(setting("wan_dhcp_mtu"), "");
  EXPECT_EQ(setting("wan_nat_fitering"), "1");
  EXPECT_TRUE(raised(1) && raised(16));
  EXPECT_FALSE(raised(2));
  EXPECT_EQ(core::request().result_page, "BAS_update_wan.htm");
}

TEST_F(InternetFormTest, ConnectAndTestWaits) {
  set("wan_proto", "l2tp");
  // "3x" keeps only '3', and stored protocol L2TP gives a 45-second wait.
  post("submit_flag=connect_status&endis_connect=3x&session=2");
  EXPECT_EQ(apply_state().parameters.link_command, '3');
  EXPECT_EQ(apply_state().parameters.ppp_session_choice, '2');
  EXPECT_EQ(core::request().result_wait, "45");
  set("wan_proto", "dhcp");
  post("submit_flag=connect_status&endis_connect=0");
  EXPECT_EQ(core::request().result_wait, "25");
  // The test expects the connection-test form to set a four-second wait.
  post("submit_flag=basic_ping");
  EXPECT_EQ(core::request().result_wait, "4");
}

TEST_F(InternetFormTest, TwoPppoeSessionsByTestNumber) {
  // Shared session-one fields. The test number and the two password flags are appended per post,
  // so each case changes only those.
  const std::string one =
      "submit_flag=mulpppoe&enable_session2=1&pppoe_username=u1&pppoe_passwd=p1&pppoe_servername=s1"
      "&pppoe_idletime_value=5&WANAssign=0&pppoe_ipaddr=&DNSAssign=1&pppoe_dnsaddr1=1.1.1.1&pppoe_dnsaddr2="
      "&conflict_wanlan=0&change_wan_type=1&run_test=no&pppoe1_mtusize=1492&mulpppoe_demand=2"
      "&old_internet_type=1&old_ppp_type=0&hid_mtu_value=1492";
  const std::string two =
      "&pppoe2_session=1&pppoe2_username=u2&pppoe2_password=p2&pppoe2_servicename=s2&WANAssign2=0"
      "&pppoe2_ipaddr=&DNSAssign2=1&pppoe2_dnsaddr1=2.2.2.2&pppoe2_dnsaddr2=&pppoe2_mtusize=1454"
      "&hidden_pppoe2_policy=0";
  post(one + "&mul_testnum=1" + two);
  EXPECT_EQ(setting("wan_mulpppoe1_username"), "u1");
  EXPECT_EQ(setting("wan_mulpppoe1_idletime"), "5") << "stored as sent";
  EXPECT_EQ(setting("wan_ether_dns1"), "1.1.1.1");
  EXPECT_EQ(setting("wan_endis_dod"), "2");
  EXPECT_EQ(setting("wan_mulppp_mtu"), "1492");
  EXPECT_EQ(setting("wan_proto"), "mulpppoe1");
  EXPECT_EQ(setting("failover_wired_proto"), "") << "two sessions leave the failover protocol alone";
  // Test number "1" stores session one only.
  EXPECT_EQ(setting("wan_mulpppoe2_username"), "") << "test number 1 stores session one only";
  EXPECT_TRUE(raised(37));

  set("wan_mulpppoe1_username", "");
  post(one + "&mul_testnum=2" + two);
  EXPECT_EQ(setting("wan_mulpppoe1_username"), "") << "test number 2 stores session two only";
  EXPECT_EQ(setting("wan_mulpppoe2_username"), "u2");
  // Session code "1" also writes the east copy of the account.
  EXPECT_EQ(setting("wan_mulpppoe2_east_username"), "u2");
  EXPECT_EQ(setting("wan_ether2_dns1"), "2.2.2.2");
  EXPECT_EQ(setting("wan_mulpppoe2_mtu"), "1454");

  // The page says whether a password was typed; the stored one stays when not.
  set("wan_mulpppoe1_passwd", "kept1");
  set("wan_mulpppoe2_password", "kept2");
  set("wan_mulpppoe2_east_password", "kept2");
  // Test number "0" stores both sessions; with both change flags at "0", the stored passwords
  // survive.
  post(one + "&mul_testnum=0&hidden_pwd_change=0&hidden_pwd_change2=0" + two);
  EXPECT_EQ(setting("wan_mulpppoe1_passwd"), "kept1");
  EXPECT_EQ(setting("wan_mulpppoe2_password"), "kept2");
  EXPECT_EQ(setting("wan_mulpppoe2_east_password"), "kept2");
  post(one + "&mul_testnum=0&hidden_pwd_change=1&hidden_pwd_change2=1" + two);
  EXPECT_EQ(setting("wan_mulpppoe1_passwd"), "p1");
  EXPECT_EQ(setting("wan_mulpppoe2_password"), "p2");
  EXPECT_EQ(setting("wan_mulpppoe2_east_password"), "p2");

  // A session-one field missing: only the session-two switch is stored.
  set("wan_proto", "dhcp");
  // A missing session-one field stops the handler after the session-two switch, so the protocol
  // stays "dhcp".
  post("submit_flag=mulpppoe&enable_session2=0&pppoe_username=u1");
  EXPECT_EQ(setting("wan_enable_session2"), "0");
  EXPECT_EQ(setting("wan_proto"), "dhcp");
}

TEST_F(InternetFormTest, Ipv6FormsStoreUnderTheirOwnKeys) {
  // The DHCP IPv6 form stores the DNS, user class, DHCP server and filtering values under IPv6
  // keys and sets a 25-second wait.
  post("submit_flag=ipv6_dhcp&login_type=dhcp&DNSAssign=1&ipv6_hidden_primary_dns=2001:db8::53"
       "&ipv6_system=home&domainName=lan&ipv6_hidden_ip_assign=1&ipv6_hidden_filtering=Secured");
  EXPECT_EQ(setting("ipv6_type"), "dhcp");
  EXPECT_EQ(setting("ipv6_dhcp_dns_assign"), "1");
  EXPECT_EQ(setting("ipv6_dhcp_dns1"), "2001:db8::53");
  EXPECT_EQ(setting("ipv6_dhcp_userClass"), "home");
  EXPECT_EQ(setting("ipv6_dhcps_enable"), "1");
  EXPECT_EQ(setting("wan_ipv6_cone_fitering"), "Secured");
  EXPECT_EQ(core::request().result_wait, "25");

  set("wan_pppoe_demand", "1");
  set("wan_pptp_demand", "1");
  // The test expects a 6to4 tunnel to zero the stored PPPoE and PPTP demand modes.
  post("submit_flag=ipv6_tunnel&login_type=6to4&ipv6_hidden_remote=1&ipv6_hidden_6to4_relay=192.88.99.1");
  EXPECT_EQ(setting("ipv6_6to4_relay"), "192.88.99.1");
  EXPECT_EQ(setting("wan_pppoe_demand"), "0");
  EXPECT_EQ(setting("wan_pptp_demand"), "0");

  post("submit_flag=ipv6_pppoe&login_type=pppoe&pppoe_username=v6user&ipv6_hidden_sameinfo=1");
  EXPECT_EQ(setting("ipv6_pppoe_username"), "v6user");
  EXPECT_EQ(setting("wan_endis_dod"), "0");

  post("submit_flag=ipv6_con_type&login_type=autoDetect");
  EXPECT_EQ(setting("ipv6_type"), "autoDetect");
  EXPECT_EQ(core::request().result_wait, "15");

  // Each body holds one bad value: an address with non-hex digits, a prefix length of 129, or a
  // relay octet of 300. Each must give 400 and leave `ipv6_type` as the previous post set it.
  for (const char* bad : {"submit_flag=ipv6_fixed&login_type=fixed&ipv6_wan_ip_fixed=2001:db8::zz",
                          "submit_flag=ipv6_fixed&login_type=fixed&ipv6_wan_fixed_prefix=129",
                          "submit_flag=ipv6_6rd&login_type=6rd&ipv6_hidden_6rd_relay=300.1.1.1"}) {
    EXPECT_EQ(post(bad), 400) << bad;
    EXPECT_EQ(setting("ipv6_type"), "autoDetect") << bad;
  }
  post("submit_flag=ipv6_fixed&login_type=fixed&ipv6_wan_ip_fixed=2001:db8::2&ipv6_wan_fixed_prefix=64");
  EXPECT_EQ(setting("ipv6_fixed_wan_ip"), "2001:db8::2");
  EXPECT_EQ(setting("ipv6_fixed_wan_prefix_len"), "64");
}

}  // namespace
}  // namespace orvik::apply
