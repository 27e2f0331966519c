#include "template/state_client.h"

#include "platform/command_runner.h"
#include "template/state_files.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kArpTable = "/proc/net/arp";
constexpr std::string_view kNeighbourCommand = "ip -6 neigh show > /tmp/ipv6_ip_mac";
constexpr std::string_view kNeighbourFile = "/tmp/ipv6_ip_mac";
// Neighbour tables of a home network are small; this bounds a runaway file.
constexpr std::size_t kTableMax = 1 << 20;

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

}  // namespace

std::optional<ClientIdentity> find_client_in_arp(std::string_view arp_text,
                                                 std::string_view address) {
  if (address.empty()) return std::nullopt;
  Lines lines(arp_text);
  std::string_view line;
  if (!lines.next(line)) return std::nullopt;  // the header
  while (lines.next(line)) {
    if (take_word(line) != address) continue;
    take_word(line);  // HW type
    take_word(line);  // flags
    ClientIdentity id;
    id.mac = cut(take_word(line));
    // The mask column is "*": skipped with the blanks around it.
    id.device = cut(take_word(line, " \t*"));
    return id;
  }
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
    ClientIdentity id;
    take_word(line);  // "dev"
    id.device = cut(take_word(line));
    take_word(line);  // "lladdr"
    id.mac = cut(take_word(line));
    return id;
  }
  return std::nullopt;
}

ClientIdentity lookup_client(std::string_view address) {
  if (auto arp = read_small_file(kArpTable, kTableMax)) {
    if (auto id = find_client_in_arp(*arp, address)) return *id;
  }
  platform::run_shell(kNeighbourCommand);
  if (auto neigh = read_small_file(kNeighbourFile, kTableMax)) {
    if (auto id = find_client_in_neighbours(*neigh, address)) return *id;
  }
  return {};
}

}  // namespace orvik::template_
