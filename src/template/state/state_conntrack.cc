/*
 * Decides whether a port range is taken by anyone other than a given address, from the kernel's
 * connection-tracking scan file, reading each line as a protocol, a port and then an address.
 * port_in_use_by_other reads at most 1 MiB of the file and hands it to port_in_use_in_scan; an
 * unreadable file counts as not in use.
 */
#include "template/state/state_conntrack.h"

#include <charconv>
#include <cstddef>

#include "core/text/status_files.h"
#include "template/state/state_files.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kScanFile = "/proc/net/ip_conntrack_scan";
// A protocol argument equal to this, in any case, matches the protocol of every line.
constexpr std::string_view kAnyProtocol = "TCP/UDP";
constexpr std::size_t kScanMax = 1 << 20;

// ASCII letters only; no locale is consulted.
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void skip_blanks(std::string_view& s) {
  std::size_t i = s.find_first_not_of(" \t");
  s.remove_prefix(i == std::string_view::npos ? s.size() : i);
}

// Skips only blanks and leaves s at the blank after the word; an empty or all-blank s gives an
// empty word.
std::string_view take_word(std::string_view& s) {
  skip_blanks(s);
  std::size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s.remove_prefix(word.size());
  return word;
}

}  // namespace

bool port_in_use_in_scan(std::string_view scan_text, std::string_view protocol, int low, int high,
                         std::string_view address) {
  // Computed once, outside the loop over lines.
  const bool any_protocol = equals_ignoring_case(protocol, kAnyProtocol);
  while (!scan_text.empty()) {
    std::size_t eol = scan_text.find('\n');
    std::string_view line = scan_text.substr(0, eol);
    scan_text = eol == std::string_view::npos ? std::string_view() : scan_text.substr(eol + 1);

    std::string_view proto = take_word(line);
    std::string_view port_text = take_word(line);
    int port = 0;
    auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    if (proto.empty() || ec != std::errc() || end != port_text.data() + port_text.size()) continue;
    if (!any_protocol && !equals_ignoring_case(proto, protocol)) continue;
    // Both bounds are inclusive: low 80 and high 80 match port 80 only.
    if (port < low || port > high) continue;
    // The rest of the line is the address; anything after it makes it another one.
    skip_blanks(line);
    if (line == address) continue;
    return true;
  }
  return false;
}

bool port_in_use_by_other(std::string_view protocol, int low, int high, std::string_view address) {
  auto scan = core::read_file_head(kScanFile, kScanMax);
  // A file that cannot be read means the range is not in use.
  return scan && port_in_use_in_scan(*scan, protocol, low, high, address);
}

}  // namespace orvik::template_
