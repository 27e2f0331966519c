/*
 * Writes the attached-devices page's lists as JavaScript variable assignments. When the driver's
 * attached-station directory exists, the 2.4 and 5 GHz lists come from its per-radio files and the
 * guest counts are written as 0; otherwise all six networks' lists come from one read of the
 * station records. The DHCP host list is split into lines and capped pieces, and start_netscan
 * only signals the scan service.
 */
#include "template/device_list_functions.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "platform/paths.h"
#include "template/page_text.h"
#include "template/state/state_stations.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kAttachedDir = "/proc/ath_attached_dev";
constexpr std::string_view kHostList = "/tmp/dhcpd_hostlist";
// Files are read up to this many bytes; text past it is not seen.
constexpr std::size_t kFileMax = 64 * 1024;
constexpr std::size_t kHostLineMax = 255;
// A station idle longer than this is no longer counted as attached.
constexpr long kIdleMax = 120;

// This directory decides which source list_attach_device and list_repeater_wireless_device use; a
// path that maps to nothing counts as absent.
bool attached_dir_exists() {
  const std::string host = platform::host_path(kAttachedDir);
  struct stat st {};
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns views into text, so text must outlive them. A last line without a newline is kept, a
// trailing newline adds no empty line, and one carriage return is dropped from each line's end.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Words are split at runs of blanks and tabs, with leading and trailing ones dropped.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// Writes one numbered variable per MAC from 0, then the count, so an empty list still writes a
// count of 0.
void write_macs(std::FILE* out, std::string_view prefix, const std::vector<std::string>& macs) {
  for (std::size_t i = 0; i < macs.size(); ++i)
    write_format(out, "var %sattach_dev_mac%s=\"%s\";\n",
                 {prefix, std::to_string(i), core::escape_script_text(macs[i])});
  write_format(out, "var %sattach_dev_num=%s;\n", {prefix, std::to_string(macs.size())});
}

// The stations a radio's driver lists: name, MAC, idle seconds, flags; a
// station counts while it was active in the last two minutes and one of the
// two low flag bits is set.
std::vector<std::string> driver_stations(int radio) {
  const std::string text =
      core::read_file_head(std::string(kAttachedDir) + "/wifi" + std::to_string(radio), kFileMax).value_or("");
  std::vector<std::string> macs;
  const auto lines = lines_of(text);
  // Starts at 1 because the driver file's first line is a header.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto w = words_of(lines[i]);
    if (w.size() < 4) continue;
    char* end = nullptr;
    const std::string idle_text(w[2]);
    const long idle = std::strtol(idle_text.c_str(), &end, 10);
    // The idle field must be a whole decimal number from 0 to kIdleMax, so 120 counts and 121 does
    // not.
    if (end == idle_text.c_str() || *end != '\0' || idle < 0 || idle > kIdleMax) continue;
    const std::string flags_text(w[3]);
    // strtoul with base 16 accepts an optional 0x prefix, so "0x1" and "2" both pass the mask
    // while "0x4" does not.
    const unsigned long flags = std::strtoul(flags_text.c_str(), &end, 16);
    if (end == flags_text.c_str() || (flags & 0x3U) == 0) continue;
    macs.emplace_back(w[1]);
  }
  return macs;
}

}  // namespace

void wl_stalist(std::FILE* out, TemplateArgs) {
  bool first = true;
  for (const StationRecord& station : read_station_list()) {
    if (!first) write_text(out, " ");
    first = false;
    write_text(out, core::escape_script_text(station.mac));
    write_text(out, " #@#");
  }
}

void start_netscan(std::FILE*, TemplateArgs) {
  core::run_shell("/usr/bin/killall -SIGUSR1 device-scan-svc > /dev/console");
}

void list_attach_device(std::FILE* out, TemplateArgs) {
  if (attached_dir_exists()) {
    write_macs(out, "wl_", driver_stations(0));
    write_macs(out, "wla_", driver_stations(1));
    // The driver files cover only the two radios, so the guest counts are written as 0 and no gre
    // variables appear.
    write_text(out, "var wl_guest_attach_dev_num=0;\nvar wla_guest_attach_dev_num=0;\n");
    return;
  }
  constexpr std::array<std::pair<StationNetwork, std::string_view>, 6> kNetworks{{
      {StationNetwork::k24, "wl_"},
      {StationNetwork::k5, "wla_"},
      {StationNetwork::k24Guest, "wl_guest_"},
      {StationNetwork::k5Guest, "wla_guest_"},
      {StationNetwork::k24Gre, "wl_gre_"},
      {StationNetwork::k5Gre, "wla_gre_"},
  }};
  // One read of the station list serves all six networks, each filtered by its network field; a
  // network with no station still gets its count.
  const std::vector<StationRecord> stations = read_station_list();
  for (const auto& [network, prefix] : kNetworks) {
    std::vector<std::string> macs;
    for (const StationRecord& s : stations)
      if (s.network == network) macs.push_back(s.mac);
    write_macs(out, prefix, macs);
  }
}

void list_repeater_wireless_device(std::FILE* out, TemplateArgs) {
  std::string_view mac_key;
  // With the driver's directory present the repeater is never listed. Otherwise the 2.4 GHz
  // settings are checked first, and the 5 GHz key is used only when they do not match.
  if (!attached_dir_exists()) {
    if (core::config_match("wds_repeater_basic", "0") && core::config_match("wds_endis_fun", "1"))
      mac_key = "basic_station_mac";
    else if (core::config_match("wds_repeater_basic_a", "0") && core::config_match("wla_wds_endis_fun", "1"))
      mac_key = "basic_station_mac_a";
  }
  if (!mac_key.empty())
    write_format(out, "var repeater_wireless_attach_device_mac=\"%s\";\n",
                 {core::escape_script_text(core::config_get(mac_key))});
  // The count is 1 whenever a key was chosen, even if its stored MAC is empty.
  write_format(out, "var repeater_wireless_attach_device_num=%s;\n", {mac_key.empty() ? "0" : "1"});
}

void list_attach_name(std::FILE* out, TemplateArgs) {
  const std::string text = core::read_file_head(kHostList, kFileMax).value_or("");
  std::size_t n = 0;
  for (std::string_view line : lines_of(text)) {
    // A long line continues in the next entry, as the lines are read in
    // pieces of at most 255 characters.
    do {
      // A line of 300 characters becomes two entries of 255 and 45; an empty line still runs the
      // loop once and writes an empty entry.
      const std::string_view piece = line.substr(0, kHostLineMax);
      line.remove_prefix(piece.size());
      write_format(out, "var deviceIP_name%s=\"%s\";\n", {std::to_string(n++), core::escape_html_text(piece)});
    } while (!line.empty());
  }
  write_format(out, "var deviceIP_name_num=%s;\n", {std::to_string(n)});
}

}  // namespace orvik::template_
