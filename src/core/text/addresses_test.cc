/*
 * Table-driven checks of the address validators: each row gives the input, the expected result and
 * the console lines that call must write. take_console is read after every row, so each row is
 * held to exactly its own lines.
 */
#include "core/text/addresses.h"

#include <span>

#include "core/text/text_test_sandbox.h"

namespace orvik::core {
namespace {

using Lines = std::vector<std::string>;

// A missing value, distinct from an empty text.
const MaybeText kMissing = std::nullopt;

struct Row {
  MaybeText text;
  bool accepted;
  Lines console;
};

class Addresses : public testing::TextSandbox {
 protected:
  void check_rows(bool (*check)(MaybeText), const char* name, std::span<const Row> rows) {
    for (const Row& row : rows) {
      // Missing rows are labelled "<missing>" in failure messages.
      std::string shown(row.text.value_or("<missing>"));
      EXPECT_EQ(check(row.text), row.accepted) << name << " '" << shown << "'";
      EXPECT_EQ(take_console(), row.console) << name << " '" << shown << "'";
    }
  }
};

// A trailing blank or command text makes the address fail; the newline in the last text shows as
// '?' in the console line.
TEST_F(Addresses, Ipv4) {
  const Row rows[] = {
      {"192.168.1.1", true, {}},
      {"10.0.0.0", true, {}},
      {"1.2.3.255", true, {}},
      {"192.168.1.256", false, {"Invalid IP Address:192.168.1.256"}},
      {"0.0.0.0", false, {"Invalid IP Address:0.0.0.0"}},
      {"255.255.255.255", false, {"Invalid IP Address:255.255.255.255"}},
      {"1.2.3", false, {"Invalid IP Address:1.2.3"}},
      {"1.2.3.4.5", false, {"Invalid IP Address:1.2.3.4.5"}},
      {"1..2.3", false, {"Invalid IP Address:1..2.3"}},
      {"010.1.1.1", false, {"Invalid IP Address:010.1.1.1"}},
      {"1.2.3.4 ", false, {"Invalid IP Address:1.2.3.4 "}},
      {"1.2.3.-4", false, {"Invalid IP Address:1.2.3.-4"}},
      {"", false, {"Invalid IP Address:"}},
      {"1.2.3.4;reboot\n", false, {"Invalid IP Address:1.2.3.4;reboot?"}},
      {kMissing, false, {}},
  };
  check_rows(is_ipv4_address, "is_ipv4_address", rows);
}

// All ones and a mask with one host bit pass; a value over 255 fails before the mask rule is
// tried.
TEST_F(Addresses, Netmask) {
  const Row rows[] = {
      {"255.255.255.255", true, {}},
      {"255.255.255.254", true, {}},
      {"255.255.255.0", true, {}},
      {"255.255.128.0", true, {}},
      {"128.0.0.0", true, {}},
      {"255.0.255.0", false, {"Invalid subnet mask:255.0.255.0"}},
      {"255.255.255.1", false, {"Invalid subnet mask:255.255.255.1"}},
      {"0.0.0.0", false, {"Invalid subnet mask:0.0.0.0"}},
      {"255.255.256.0", false, {"Invalid subnet mask:255.255.256.0"}},
      {"junk", false, {"Invalid subnet mask:junk"}},
      {kMissing, false, {}},
  };
  check_rows(is_netmask, "is_netmask", rows);
}

// An odd first byte (01, 03, 0B) marks a group address and fails; "00:11:22:33:4455:" has the
// right length but a missing colon.
TEST_F(Addresses, Mac) {
  const Row rows[] = {
      {"00:11:22:33:44:55", true, {}},
      {"001122334455", true, {}},
      {"aa:bb:cc:dd:ee:fe", true, {}},
      {"0A:11:22:33:44:55", true, {}},
      {"02:00:00:00:00:00", true, {}},
      {"01:00:5E:00:00:01", false, {}},
      {"03:11:22:33:44:55", false, {}},
      {"0B:11:22:33:44:55", false, {}},
      {"0b1122334455", false, {}},
      {"FF:FF:FF:FF:FF:FF", false, {}},
      {"ff:ff:ff:ff:ff:ff", false, {}},
      {"00:00:00:00:00:00", false, {}},
      {"000000000000", false, {}},
      {"00-11-22-33-44-55", false, {}},
      {"00:11:22:33:4455:", false, {}},
      {"00:11:22:33:44", false, {}},
      {"00:11:22:33:44:5G", false, {}},
      {"0011223344556", false, {}},
      {"", false, {}},
      {kMissing, false, {}},
  };
  check_rows(is_mac_address, "is_mac_address", rows);
}

TEST_F(Addresses, HostOrIpv4) {
  const std::string label63(63, 'h');
  const std::string label64(64, 'h');
  // Four 63-character labels, three dots and ".a" make 257 characters; the first 256 end in a dot,
  // and that trailing empty label passes.
  const std::string long_host = label63 + "." + label63 + "." + label63 + "." + label63 + ".a";
  const std::string longest_host = long_host.substr(0, kHostTextMax);
  const std::string label63_net = label63 + ".net";
  const std::string label64_net = label64 + ".net";
  const std::string& too_long_host = long_host;  // 257 characters
  const Row rows[] = {
      {"vpn.example.com", true, {}},
      {"192.168.1.1", true, {}},
      {"1.2.3", true, {}},
      {label63_net, true, {}},
      {longest_host, true, {}},
      {too_long_host, false, {}},
      {label64_net, false, {}},
      {"192.168.1.256", false, {"Invalid IP Address:192.168.1.256"}},
      {"-0.1.2.3", false, {"Invalid IP Address:-0.1.2.3"}},
      {"192.168.1.255", true, {}},
      {"0.0.0.0", false, {"Invalid IP Address:0.0.0.0"}},
      {"my host", false, {}},
      {"host_name", false, {}},
      {"a;b", false, {}},
      {"", false, {}},
      {kMissing, false, {}},
  };
  check_rows(is_host_or_ipv4, "is_host_or_ipv4", rows);
}

}  // namespace
}  // namespace orvik::core
