/*
 * Builds the traffic statistics document as a flat object of string members. Counters for the LAN
 * and WAN come from /proc/net/dev, and counters for the radios come from one "wlan statistic"
 * command answer. Link states come from status files, and times up come from files holding a start
 * time in seconds since boot. show_statistic reads each source, hands every interface's counters
 * to write_interface, and writes the LAN ports last. Every member ends with a comma and line feed,
 * so a closing "end" member finishes the object.
 */
#include "template/statistics_functions.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "template/page_text.h"
#include "template/state/state_radio.h"
#include "template/state/state_uptime.h"
#include "template/state/state_wan.h"

namespace orvik::template_ {
namespace {

constexpr std::size_t kFileMax = 64 * 1024;
constexpr int kLanPorts = 4;
constexpr std::string_view kLinkDown = "Link down";
constexpr std::string_view kLinkUp = "Link up";

unsigned long number(std::string_view text) {
  const std::string digits(text);
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits.c_str(), &end, 10);
  return end == digits.c_str() ? 0 : value;
}

// Seconds since the time recorded in the file (a number of seconds since
// boot); the whole uptime when the file holds nothing.
unsigned long since(std::string_view path, unsigned long uptime) {
  const unsigned long start = number(core::read_first_line(path));
  // Example: an uptime of 1000 and a start of 400 give 600; a start at or past the uptime gives 0.
  return uptime > start ? uptime - start : 0;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    out.push_back(line.substr(start, end - start));
    at = end;
  }
  return out;
}

void write_member(std::string& json, std::string_view name, std::string_view suffix, std::string_view value) {
  // The value is escaped for script text, so "1000M/Full" is written as 1000M\/Full.
  json += "\"" + std::string(name) + std::string(suffix) + "\":\"" + core::escape_script_text(value) + "\",\n";
}

void write_interface(std::string& json, std::string_view name, std::string_view status, const InterfaceCounters& c,
                     unsigned long bytes_time, unsigned long systime) {
  write_member(json, name, "_status", status);
  write_member(json, name, "_txpkts", std::to_string(c.tx_packets));
  write_member(json, name, "_rxpkts", std::to_string(c.rx_packets));
  write_member(json, name, "_collisions", std::to_string(c.collisions));
  // Rates are byte totals divided by bytes_time, or 0 when bytes_time is 0: 180000 bytes over 1000
  // seconds give 180.
  write_member(json, name, "_txbs", std::to_string(bytes_time ? c.tx_bytes / bytes_time : 0));
  write_member(json, name, "_rxbs", std::to_string(bytes_time ? c.rx_bytes / bytes_time : 0));
  write_member(json, name, "_systime", std::to_string(systime));
}

// A LAN port's state file: "Link down" when empty or saying so.
std::string port_status(int port) {
  const std::string status = core::read_first_line("/tmp/LAN" + std::to_string(port) + "_status");
  // Any text starting with 'L' is reported as the link-down text.
  return status.empty() || status.starts_with('L') ? std::string(kLinkDown) : status;
}

std::string_view radio_rate(bool five) {
  const std::string mode(core::config_get(five ? "wla_simple_mode" : "wl_simple_mode"));
  // The rate text that stands as a radio's status depends on its band's simple_mode setting; an
  // unlisted value gives the last rate of each chain.
  if (five) return mode == "7" ? "347M" : mode == "8" ? "800M" : "1733M";
  return mode == "1" ? "54M" : mode == "2" ? "347M" : "800M";
}

}  // namespace

InterfaceCounters counters_of(std::string_view proc_net_dev, std::string_view name) {
  InterfaceCounters c;
  std::size_t start = 0;
  while (start < proc_net_dev.size()) {
    std::size_t end = proc_net_dev.find('\n', start);
    if (end == std::string_view::npos) end = proc_net_dev.size();
    const std::string_view line = proc_net_dev.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const auto label = words(line.substr(0, colon));
    // The label must be exactly one word equal to name, so "wan" does not match the "brwan" line.
    // Header lines without a colon are skipped, and the first matching line decides.
    if (label.size() != 1 || label[0] != name) continue;
    // receive: bytes packets errs drop fifo frame compressed multicast;
    // transmit: bytes packets errs drop fifo colls carrier compressed.
    const auto f = words(line.substr(colon + 1));
    // Fields from f[8] on are the transmit ones, so f[13] is the colls column; a line with fewer
    // than 14 fields leaves all counters zero.
    if (f.size() < 14) return c;
    c.rx_bytes = number(f[0]);
    c.rx_packets = number(f[1]);
    c.tx_bytes = number(f[8]);
    c.tx_packets = number(f[9]);
    c.collisions = number(f[13]);
    return c;
  }
  return c;
}

InterfaceCounters radio_counters_of(std::string_view answer, std::string_view section) {
  InterfaceCounters c;
  bool inside = false;
  std::size_t start = 0;
  while (start < answer.size()) {
    std::size_t end = answer.find('\n', start);
    if (end == std::string_view::npos) end = answer.size();
    std::string_view line = answer.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("###")) {
      // A "###" line starts a new section, and lines count only while inside the section that
      // equals `section` exactly.
      inside = line == section;
      continue;
    }
    const std::size_t colon = line.find(':');
    if (!inside || colon == std::string_view::npos) continue;
    const auto name = words(line.substr(0, colon));
    const auto value = words(line.substr(colon + 1));
    if (value.empty()) continue;
    std::string key;
    // The name's words are joined by single blanks, so extra spacing inside a name still matches.
    // Only the value's first word is parsed, and a repeated name keeps its last value.
    for (std::string_view w : name) key += (key.empty() ? "" : " ") + std::string(w);
    const unsigned long v = number(value[0]);
    if (key == "TX packets") c.tx_packets = v;
    else if (key == "RX packets") c.rx_packets = v;
    else if (key == "collisons") c.collisions = v;
    else if (key == "TX bytes") c.tx_bytes = v;
    else if (key == "RX bytes") c.rx_bytes = v;
  }
  return c;
}

void show_statistic(std::FILE* out, TemplateArgs) {
  const long raw_uptime = uptime_seconds();
  // A non-positive uptime becomes 1, so the rates computed over it never divide by zero.
  const unsigned long uptime = raw_uptime > 0 ? static_cast<unsigned long>(raw_uptime) : 1;
  const std::string dev = core::read_file_head("/proc/net/dev", kFileMax).value_or("");
  std::string json = "{\n\"sys_uptime\":\"" + std::to_string(uptime) + "\",\n";

  InterfaceCounters lan = counters_of(dev, "ethlan");
  // The switch counts the LAN ports' collisions; its first number.
  const std::string collisions = core::read_first_line("/proc/switch_collision");
  const auto collision_words = words(collisions);
  // The LAN line's own collision count is replaced by the switch's first number; an empty file
  // gives 0.
  lan.collisions = collision_words.empty() ? 0 : number(collision_words[0]);
  bool any_port_up = false;
  // The LAN as a whole is up when any port's status differs from the link-down text; its rates and
  // time use the whole uptime.
  for (int port = 0; port < kLanPorts; ++port) any_port_up = any_port_up || port_status(port) != kLinkDown;
  write_interface(json, "lan", any_port_up ? kLinkUp : kLinkDown, lan, uptime, uptime);

  const bool ppp = core::config_match("internet_type", "0");
  // An internet_type of "0" selects the ppp0 counters; any other value selects brwan.
  const InterfaceCounters wan = counters_of(dev, ppp ? "ppp0" : "brwan");
  if (internet_connected()) {
    std::string status = core::read_first_line("/tmp/WAN_status");
    if (status.empty()) status = kLinkDown;
    write_interface(json, "wan", status, wan, uptime, since("/tmp/WAN_uptime", uptime));
  } else {
    // While disconnected, the WAN keeps its packet counts, but its rates and time are 0.
    write_interface(json, "wan", kLinkDown, wan, 0, 0);
  }

  // One answer serves both bands, and a failed command gives empty text and so zero counters. A
  // radio that is on shows its rate text as its status rather than a link state.
  const std::string answer = core::read_command_output("wlan statistic").value_or("");
  for (const bool five : {false, true}) {
    const std::string_view name = five ? "an" : "bgn";
    if (!radio_is_on(five ? "an" : "bgn")) {
      write_interface(json, name, kLinkDown, InterfaceCounters{}, 0, 0);
      continue;
    }
    const InterfaceCounters c = radio_counters_of(answer, five ? "###5G###" : "###2.4G###");
    write_interface(json, name, radio_rate(five), c, uptime,
                    since(five ? "/tmp/WLAN_uptime_5G" : "/tmp/WLAN_uptime", uptime));
  }

  for (int port = 0; port < kLanPorts; ++port) {
    const std::string status = port_status(port);
    const std::string n = std::to_string(port);
    // A port's time up is 0 while its link is down; otherwise it is the seconds since its
    // LAN<n>_uptime start.
    const unsigned long up = status == kLinkDown ? 0 : since("/tmp/LAN" + n + "_uptime", uptime);
    json += "\"lan_status" + n + "\":\"" + core::escape_script_text(status) + "\",\n\"lan" + n + "_systime\":\"" +
            std::to_string(up) + "\",\n";
  }
  json += "\"end\":\"end\"}";
  write_text(out, json);
}

}  // namespace orvik::template_
