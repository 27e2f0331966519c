#include "template/internet_functions.h"

#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <string>

#include "auth/login_files.h"
#include "core/config.h"
#include "core/text/escape.h"
#include "core/text/hex_digit.h"
#include "core/text/status_files.h"
#include "template/page_text.h"
#include "template/state/state_uptime.h"
#include "template/state/state_wan.h"
#include "template/strings/language.h"

namespace orvik::template_ {
namespace {

// Written in place of an address or name server that is not available.
constexpr std::string_view kNoAddress = "0.0.0.0";
// Read limit passed to read_file_head for every state file read here.
constexpr std::size_t kFileMax = 64 * 1024;

// The first two lines of a file (servers, addresses), "" when missing.
std::array<std::string, 2> first_two_lines(std::string_view path) {
  std::array<std::string, 2> lines;
  // A missing or unreadable file reads as empty text, which leaves both lines empty.
  const std::string text = core::read_file_head(path, kFileMax).value_or("");
  std::size_t at = 0;
  for (std::string& line : lines) {
    if (at >= text.size()) break;
    // A last line without '\n' makes find return npos, and min clamps that to the text end, so
    // "a\nb" yields {"a", "b"}.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
  }
  return lines;
}

// A status file counts as up only when its first line starts with '1'; any other first line,
// including an empty one, is down.
bool status_up(std::string_view path) { return core::read_first_line(path).starts_with('1'); }

// Any name other than these two gives 0, which callers treat as no session.
int session_of(std::string_view name) { return name == "pppoe2" ? 2 : name == "pppoe1" ? 1 : 0; }

void session_dns(std::FILE* out, int session) {
  if (!mulpppoe_session_up(session)) return write_text(out, kNoAddress);
  const auto servers = first_two_lines(session == 1 ? "/etc/ppp/pppoe1-dns.conf" : "/etc/ppp/pppoe2-dns.conf");
  write_text(out, core::escape_html_text(servers[0]));
  if (!servers[1].empty()) write_text(out, "<BR/>" + core::escape_html_text(servers[1]));
}

// Formats 16 network-order bytes in compressed form, such as 2001:db8::1; INET6_ADDRSTRLEN holds
// the longest such text.
std::string ipv6_text(const unsigned char* bytes) {
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, bytes, text, sizeof text);
  return text;
}

std::string if_inet6() { return core::read_file_head("/proc/net/if_inet6", kFileMax).value_or(""); }

// The name servers of the automatic IPv6 connection.
std::array<std::string, 2> ipv6_auto_servers() {
  std::array<std::string, 2> servers;
  const std::string text = core::read_file_head("/tmp/ipv6_dns", kFileMax).value_or("");
  std::size_t found = 0;
  std::size_t at = 0;
  // At most two servers are kept, and later nameserver lines are ignored.
  while (at < text.size() && found < servers.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    if (!line.starts_with("nameserver")) continue;
    // 10 is the length of "nameserver"; the blanks after it are trimmed next.
    line.remove_prefix(10);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The address ends at the first blank, tab or '\r', and is then written out in full.
    servers[found++] = ipv6_without_shorthand(line.substr(0, line.find_first_of(" \t\r")));
  }
  return servers;
}

}  // namespace

// Parses with inet_pton and rebuilds all eight 16-bit groups in lowercase hex without leading
// zeros, so no "::" remains; text that inet_pton rejects is returned as given.
std::string ipv6_without_shorthand(std::string_view address) {
  in6_addr parsed{};
  if (inet_pton(AF_INET6, std::string(address).c_str(), &parsed) != 1) return std::string(address);
  std::string text;
  for (int group = 0; group < 8; ++group) {
    char part[8];
    // Group g is byte 2g (high) and byte 2g+1 (low): 0x0a and 0x01 give 0x0a01, printed as "a01".
    // part holds at most four digits plus the terminator.
    std::snprintf(part, sizeof part, "%x", (parsed.s6_addr[2 * group] << 8) | parsed.s6_addr[2 * group + 1]);
    if (group) text += ':';
    text += part;
  }
  return text;
}

// A line is used only when it splits into six fields, its sixth field equals interface, the
// address has 32 hex digits and the prefix has two.
std::string ipv6_addresses_of(std::string_view text, std::string_view interface) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // "ADDRESS32HEX IFINDEX PREFIXHEX SCOPE FLAGS NAME"
    std::array<std::string_view, 6> f{};
    std::size_t n = 0;
    // Fields are separated by runs of blanks, and at most six are taken.
    while (!line.empty() && n < f.size()) {
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      const std::size_t blank = line.find(' ');
      f[n++] = line.substr(0, blank);
      line = blank == std::string_view::npos ? std::string_view() : line.substr(blank);
    }
    if (n < f.size() || f[5] != interface || f[0].size() != 32 || f[2].size() != 2) continue;
    unsigned char bytes[16];
    bool ok = true;
    for (int i = 0; i < 16; ++i) {
      // Any non-hex digit clears ok, and the row is dropped after the loop.
      const int hi = core::hex_digit_value(f[0][2 * i]);
      const int lo = core::hex_digit_value(f[0][2 * i + 1]);
      ok = ok && hi >= 0 && lo >= 0;
      bytes[i] = static_cast<unsigned char>((hi << 4) | lo);
    }
    const int hi = core::hex_digit_value(f[2][0]);
    const int lo = core::hex_digit_value(f[2][1]);
    if (!ok || hi < 0 || lo < 0) continue;
    // The prefix is hex: "40" gives 4*16+0 = 64 and "30" gives 48. Each entry ends with a blank.
    out += ipv6_text(bytes) + "/" + std::to_string(hi * 16 + lo) + " ";
  }
  return out;
}

// Session 1 and session 2 forms of session_dns; the arguments are ignored.
void multipppoe1_wan_dns(std::FILE* out, TemplateArgs) { session_dns(out, 1); }
void multipppoe2_wan_dns(std::FILE* out, TemplateArgs) { session_dns(out, 2); }

// An up session gets the all-ones mask; an unknown name or a down session gives 0.0.0.0.
void bas_multipppoe_netmask(std::FILE* out, TemplateArgs args) {
  const int session = session_of(arg_or_empty(args, 0));
  write_text(out, session && mulpppoe_session_up(session) ? "255.255.255.255" : kNoAddress);
}

// The result is uptime_seconds() minus the session's stored dial-up time: 400 minus 100 gives 300.
// A down or unknown session, or a dial-up time not below the uptime, gives 0.
void multippp_uptime(std::FILE* out, TemplateArgs args) {
  const int session = session_of(arg_or_empty(args, 0));
  unsigned long seconds = 0;
  if (session && mulpppoe_session_up(session)) {
    const long since =
        auth::read_seconds(session == 1 ? "/etc/ppp/pppoe1-dial-up-time" : "/etc/ppp/pppoe2-dial-up-time");
    const long now = uptime_seconds();
    if (now > since) seconds = static_cast<unsigned long>(now - since);
  }
  write_text(out, std::to_string(seconds));
}

void bas_mul_pppoe_ip(std::FILE* out, TemplateArgs args) {
  // Expects (assign key, status file, address file, static-address key); fewer than four arguments
  // writes nothing.
  if (args.size() < 4) return;
  // With the assign key set to "1" the configured address is shown. Otherwise the address file is
  // shown only while the status file is up, and nothing is written when it is down.
  if (core::config_match(args[0], "1")) return write_text(out, core::escape_html_text(core::config_get(args[3])));
  if (status_up(args[1])) write_text(out, core::escape_html_text(core::read_first_line(args[2])));
}

void bas_multipppoe_ip(std::FILE* out, TemplateArgs args) {
  if (args.size() < 2) return;
  if (core::config_match(args[0], "1")) return write_text(out, core::escape_html_text(core::config_get(args[1])));
  std::string address;
  // Addresses are read only when wan_proto is mulpppoe1; any other protocol shows 0.0.0.0.
  if (core::config_match("wan_proto", "mulpppoe1")) {
    // The session the address key names; its address file is the device's.
    const int session = args[1] == "wan_mulpppoe2_ip" ? 2 : 1;
    if (mulpppoe_session_up(session))
      address = core::read_first_line(session == 1 ? "/etc/ppp/pppoe1-ip" : "/etc/ppp/pppoe2-ip");
  }
  write_text(out, address.empty() ? std::string(kNoAddress) : core::escape_html_text(address));
}

void bas_mul_pppoe_dns(std::FILE* out, TemplateArgs args) {
  // args[3] names the session, "1" or "2"; anything else writes nothing.
  if (args.size() < 4 || (args[3] != "1" && args[3] != "2")) return;
  const bool second = args[3] == "2";
  std::array<std::string, 2> servers{std::string(kNoAddress), std::string(kNoAddress)};
  // Static name servers come from config, and the second session uses the wan_ether2 keys.
  if (core::config_match(args[0], "1")) {
    servers = {std::string(core::config_get(second ? "wan_ether2_dns1" : "wan_ether_dns1")),
               std::string(core::config_get(second ? "wan_ether2_dns2" : "wan_ether_dns2"))};
  } else if (status_up(args[1])) {
    // A dynamic session that is up reads both servers from args[2]; a one-line file leaves the
    // second empty.
    servers = first_two_lines(args[2]);
  }
  const std::string n(args[3]);
  // The values sit inside quotes of a script variable, so they are escaped for a JavaScript
  // string.
  write_text(out, "var pppoe" + n + "_get_dns1=\"" + core::escape_script_text(servers[0]) + "\";");
  write_text(out, "var pppoe" + n + "_get_dns2=\"" + core::escape_script_text(servers[1]) + "\";");
}

void ipv6_wan_ip(std::FILE* out, TemplateArgs args) {
  std::string_view interface = arg_or_empty(args, 0);
  // The template passes "wan_if" for the WAN side, which is listed as brwan in if_inet6.
  if (interface == "wan_if") interface = "brwan";
  // Nothing at all is written while the WAN link is down.
  if (!wan_link_up()) return;
  write_text(out, core::escape_html_text(ipv6_addresses_of(if_inet6(), interface)));
}

void ipv6_lan_ip(std::FILE* out, TemplateArgs) {
  write_text(out, core::escape_html_text(ipv6_addresses_of(if_inet6(), "br0")));
}

void ipv6_auto_dns(std::FILE* out, TemplateArgs) {
  const auto servers = ipv6_auto_servers();
  write_text(out, "var ipv6_auto_dns1=\"" + core::escape_script_text(servers[0]) + "\";\n");
  write_text(out, "var ipv6_auto_dns2=\"" + core::escape_script_text(servers[1]) + "\";\n");
}

void ipv6_display_dns(std::FILE* out, TemplateArgs args) {
  // An empty or "0" argument picks the first form's radio ids and anything else the second's; both
  // forms share the field names.
  const bool first_form = arg_or_empty(args, 0).empty() || arg_or_empty(args, 0) == "0";
  const std::string auto_id = first_form ? "dnsassign_auto" : "dns_assign_auto";
  const std::string fixed_id = first_form ? "dnsassign_fixed" : "dns_assign_fixed";
  const auto text = [](std::string_view key) { return core::escape_html_text(lookup_text(key)); };
  write_text(out, "<tr><td colspan=\"2\"><b>" + text("basic_int_dns") + "</b></td></tr>\n");
  write_text(out, "<tr><td colspan=\"2\"><label class=\"choice\"><input type=\"radio\" name=\"DNSAssign\" value=\"0\" id=\"" +
                      auto_id + "\"> " + text("basic_int_autodns") + "</label></td></tr>\n");
  write_text(out, "<tr><td colspan=\"2\"><label class=\"choice\"><input type=\"radio\" name=\"DNSAssign\" value=\"1\" id=\"" +
                      fixed_id + "\"> " + text("basic_int_these") + "</label></td></tr>\n");
  write_text(out, "<tr><td class=\"sub\">" + text("basic_int_primary_dns") +
                      "</td><td><input type=\"text\" name=\"ipv6_primary_dns\" id=\"ipv6_primary_dns\" size=\"39\" "
                      "maxlength=\"39\"></td></tr>\n");
  write_text(out, "<tr><td class=\"sub\">" + text("basic_int_second_dns") +
                      "</td><td><input type=\"text\" name=\"ipv6_second_dns\" id=\"ipv6_second_dns\" size=\"39\" "
                      "maxlength=\"39\"></td></tr>\n");
}

}  // namespace orvik::template_
