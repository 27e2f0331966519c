#include "template/state/state_client.h"

#include <charconv>
#include <system_error>

#include "core/text/status_files.h"
#include "platform/command_runner.h"
#include "template/state/state_files.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kArpTable = "/proc/net/arp";
constexpr std::string_view kNeighbourCommand = "ip -6 neigh show";
constexpr std::string_view kNeighbourFile = "/tmp/ipv6_ip_mac";
// The ARP table of a home network is small; this bounds a runaway file.
constexpr std::size_t kTableMax = 1 << 20;
// ARP flag of an entry whose hardware address is resolved.
constexpr unsigned kArpFlagComplete = 0x2;

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads one line at a time from a text, without the line feed.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    std::size_t eol = rest_.find('\n');
    line = rest_.substr(0, eol);
    rest_ = eol == std::string_view::npos ? std::string_view() : rest_.substr(eol + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
};

// Skips the characters of `skip`, then returns the word up to the next blank.
std::string_view take_word(std::string_view& line, std::string_view skip = " \t") {
  std::size_t start = line.find_first_not_of(skip);
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  std::size_t end = 0;
  while (end < line.size() && !is_blank(line[end])) ++end;
  std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

std::string cut(std::string_view text) { return std::string(text.substr(0, kClientTextMax)); }

// A MAC of zeros (or none at all) is what the kernel shows for a neighbour
// whose hardware address it has not learnt.
bool mac_known(std::string_view mac) {
  return mac.find_first_not_of("0:") != std::string_view::npos;
}

// The ARP flags column ("0x2"): the complete bit says the MAC is resolved.
// A column that is not a number leaves the decision to the MAC.
bool arp_flags_complete(std::string_view flags) {
  if (flags.starts_with("0x") || flags.starts_with("0X")) flags.remove_prefix(2);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(flags.data(), flags.data() + flags.size(), value, 16);
  if (ec != std::errc() || end != flags.data() + flags.size()) return true;
  return (value & kArpFlagComplete) != 0;
}

}  // namespace

std::optional<ClientIdentity> find_client_in_arp(std::string_view arp_text,
                                                 std::string_view address) {
  if (address.empty()) return std::nullopt;
  Lines lines(arp_text);
  std::string_view line;
  if (!lines.next(line)) return std::nullopt;  // the header
  bool listed = false;
  while (lines.next(line)) {
    if (take_word(line) != address) continue;
    listed = true;
    take_word(line);  // HW type
    std::string_view flags = take_word(line);
    std::string_view mac = take_word(line);
    if (!arp_flags_complete(flags) || !mac_known(mac)) continue;
    // The mask column is "*": skipped with the blanks around it.
    return ClientIdentity{cut(mac), cut(take_word(line, " \t*"))};
  }
  if (listed) return ClientIdentity{};
  return std::nullopt;
}

std::optional<ClientIdentity> find_client_in_neighbours(std::string_view neigh_text,
                                                        std::string_view address) {
  if (address.empty()) return std::nullopt;
  Lines lines(neigh_text);
  std::string_view line;
  while (lines.next(line)) {
    // The whole first word must be the address: "fe80::1" is not "fe80::12".
    if (!line.starts_with(address) ||
        (line.size() > address.size() && !is_blank(line[address.size()]))) {
      continue;
    }
    line.remove_prefix(address.size());
    take_word(line);  // "dev"
    std::string_view device = take_word(line);
    // An unresolved neighbour has a state word here ("INCOMPLETE", "FAILED").
    if (take_word(line) != "lladdr") continue;
    std::string_view mac = take_word(line);
    if (!mac_known(mac)) continue;
    return ClientIdentity{cut(mac), cut(device)};
  }
  return std::nullopt;
}

ClientIdentity lookup_client(std::string_view address) {
  if (auto arp = core::read_file_head(kArpTable, kTableMax)) {
    if (auto id = find_client_in_arp(*arp, address)) return *id;
  }
  // Read from the command's own output, so that requests asking at the same
  // time never read each other's table; the file is kept for the device's
  // other programs.
  auto neighbours = platform::read_command_output(kNeighbourCommand);
  if (!neighbours) return {};
  replace_state_file(kNeighbourFile, *neighbours);
  return find_client_in_neighbours(*neighbours, address).value_or(ClientIdentity{});
}

}  // namespace orvik::template_
