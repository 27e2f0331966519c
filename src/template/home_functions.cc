/*
 * Renders the basic home page's status tiles as HTML. Each tile calls open_icon for its frame,
 * writes a status line built from settings, marker files and lookup texts, and closes its div
 * itself. The Internet tile also keeps a page-load counter in the settings store, so its verdict
 * depends on how many loads happened since the connection test last left a result. Network names
 * and keys pass through shortened_html, which cuts only on whole UTF-8 characters.
 */
#include "template/home_functions.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/config.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "platform/paths.h"
#include "template/page_text.h"
#include "template/state/state_radio.h"
#include "template/state/state_wan.h"
#include "template/strings/language.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kPingResult = "/tmp/ping_result";
constexpr std::string_view kPingResolved = "/tmp/ping_reso";
// Setting that counts page loads since a ping result was last seen; it persists between requests.
constexpr std::string_view kRefreshCounter = "hijack_refresh_counter";
// Page loads the Internet icon waits for a ping result before it restarts.
constexpr int kRefreshLoads = 10;
constexpr std::size_t kShownCharacters = 10;
// Only the first 64 KiB of a status file are read; anything past that is neither searched nor
// counted.
constexpr std::size_t kFileMax = 64 * 1024;
// A line of the device scanner's list holds this marker between records.
constexpr std::string_view kRecordMarker = "@#$&*!";

enum class PingVerdict { failed, reached, pending };

// False when the path has no host form or stat fails, as for a missing file.
bool device_file_exists(std::string_view path) {
  const std::string host = platform::host_path(path);
  struct stat st {};
  return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

// A missing or unreadable file reads as empty, so it never contains the part.
bool file_contains(std::string_view path, std::string_view part) {
  return core::read_file_head(path, kFileMax).value_or("").find(part) != std::string::npos;
}

// The connection test's answer as the setup pages judge it.
bool ping_succeeded() {
  const std::string error_file = std::string(kPingResult) + "_error";
  // Error texts win over success texts: a result holding ttl still fails when the error file
  // reports an unreachable network.
  if (file_contains(error_file, "Unknown host") || file_contains(error_file, "Network is unreachable")) return false;
  return file_contains(kPingResolved, "data") || file_contains(kPingResult, "ttl");
}

// Waits for the test's answer for ten page loads, then starts counting anew.
PingVerdict ping_verdict() {
  // A missing or non-numeric counter reads 0 through atoi; a value above 10 is reset to 0.
  int counter = std::atoi(std::string(core::config_get(kRefreshCounter)).c_str());
  if (counter > kRefreshLoads) {
    counter = 0;
    core::config_set(kRefreshCounter, "0");
  }
  // A result file ends the wait at once and restarts the count, whatever the counter held.
  if (device_file_exists(kPingResult)) {
    core::config_set(kRefreshCounter, "0");
    return ping_succeeded() ? PingVerdict::reached : PingVerdict::failed;
  }
  // Loads that find 0 to 9 without a result store 1 to 10 and stay pending; the load that finds 10
  // stores 0 and reports failure, which is the eleventh load of a run.
  if (counter < kRefreshLoads) {
    core::config_set(kRefreshCounter, std::to_string(counter + 1));
    return PingVerdict::pending;
  }
  core::config_set(kRefreshCounter, "0");
  return PingVerdict::failed;
}

std::string word(std::string_view key) { return std::string(lookup_text(key)); }

bool setting_is(std::string_view key, std::string_view value) { return core::config_get(key) == value; }

// The icon's frame: its class, the warning or error mark inside, the click
// and the name.
void open_icon(std::FILE* out, std::string_view css_class, std::string_view id, std::string_view action,
               std::string_view name_key) {
  write_format(out, "<div class=\"tile %s\" id=\"%s\"", {css_class, id});
  // Without an action, the tile gets no click handler.
  if (!action.empty()) write_format(out, " onclick=\"click_action('%s');\"", {action});
  write_text(out, ">");
  if (css_class == "basic_icon_warning") write_text(out, "<div class=\"icon_warning\"></div>");
  if (css_class == "basic_icon_error") write_text(out, "<div class=\"icon_error\"></div>");
  write_format(out, "<span class=\"tile-name\">%s</span>", {word(name_key)});
}

// The SSID and key lines of the wireless and guest icons.
void network_lines(std::FILE* out, std::string_view ssid_key, std::string_view prefix) {
  write_format(out, "<span class=\"icon_long_status\">%s <b>%s</b><br>%s <span class=\"passwd\">%s</span></span>",
               {word("guest_table_ssid"), shortened_html(core::decode_ssid_text(core::config_get(ssid_key))),
                word("key_passphrase"), shortened_html(network_passphrase(prefix))});
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is the number of
// characters.
std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The first `count` characters (whole UTF-8 sequences).
std::string_view utf8_prefix(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cut falls just before the lead byte of character count + 1, so no sequence is split. For
    // "0123456789A" and a count of 10, it returns the first ten bytes; shorter texts come back
    // whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string shortened_html(std::string_view text) {
  // Length is counted in characters, not bytes, so ten two-byte characters still count as ten.
  if (utf8_length(text) <= kShownCharacters) return core::escape_html_text(text);
  return "<b title=\"" + core::escape_html_text(text) + "\">" +
         core::escape_html_text(utf8_prefix(text, kShownCharacters)) + "...</b>";
}

std::string network_passphrase(std::string_view prefix) {
  const std::string p(prefix);
  const std::string type(core::config_get(p + "sectype"));
  std::string_view stored;
  if (type == "2") {
    const std::string number(core::config_get(p + "key"));
    // For WEP, the key setting picks one of four stored keys, and anything but a single digit 1 to
    // 4 shows "None". The WEP key is returned as stored, without the passphrase decoding the other
    // types get.
    if (number.size() != 1 || number[0] < '1' || number[0] > '4') return "None";
    return std::string(core::config_get(p + "key" + number));
  }
  if (type == "3") stored = core::config_get(p + "wpa1_psk");
  else if (type == "4") stored = core::config_get(p + "wpa2_psk");
  else if (type == "5") stored = core::config_get(p + "wpas_psk");
  else if (type == "6") stored = core::config_get(p + "radiusSecret");
  else return "None";
  return core::decode_passphrase_text(stored);
}

void basic_internet(std::FILE* out, TemplateArgs) {
  const PingVerdict verdict = ping_verdict();
  // A pending verdict counts as not reached, so the tile shows an error while it waits; access
  // point or bridge mode is always shown as good.
  const bool good = (internet_connected() && verdict == PingVerdict::reached) || setting_is("ap_mode", "1") ||
                    setting_is("bridge_mode", "1");
  open_icon(out, good ? "basic_icon" : "basic_icon_error", "internet", good ? "internet" : "no_internet", "internet");
  if (good)
    write_format(out, "<span class=\"icon_status\" id=\"internet_stat\">%s <b>%s</b></span>",
                 {word("status_mark"), word("good_mark")});
  else
    write_format(out, "<span class=\"icon_status\" id=\"internet_stat\"><b>%s</b> %s</span>",
                 {word("error_mark"), word("not_connected")});
  write_text(out, "</div>");
}

void basic_wireless(std::FILE* out, TemplateArgs) {
  const bool on_24 = radio_is_on("bgn");
  const bool on_5 = radio_is_on("an");
  std::string_view warning;
  if (!on_24 && !on_5) warning = "OFF_b_mark";
  else if ((on_24 && setting_is("wl_sectype", "1")) || (on_5 && setting_is("wla_sectype", "1"))) warning = "no_security";
  open_icon(out, warning.empty() ? "basic_icon" : "basic_icon_warning", "wireless", "wireless", "wireless");
  if (!warning.empty())
    write_format(out, "<span class=\"icon_status\"><b>%s</b> %s</span>", {word("warning_head"), word(warning)});
  else if (on_24)
    network_lines(out, "wl_ssid", "wl_");
  else
    network_lines(out, "wla_ssid", "wla_");
  write_text(out, "</div>");
}

void basic_guest(std::FILE* out, TemplateArgs) {
  const bool on_24 = radio_is_on("bgn");
  const bool on_5 = radio_is_on("an");
  // A guest network counts only while its radio is on; the wlg1_ network is shown before the wla1_
  // one.
  const bool guest_24 = setting_is("wlg1_endis_guestNet", "1") && on_24;
  const bool guest_5 = setting_is("wla1_endis_guestNet", "1") && on_5;
  open_icon(out, "basic_icon", "guest", "guest", "wlan_mark_guest");
  if (!guest_24 && !guest_5)
    write_format(out, "<span class=\"icon_status\">%s <b>%s</b></span>", {word("status_mark"), word("not_enable")});
  else if (guest_24)
    network_lines(out, "wlg1_ssid", "wlg1_");
  else
    network_lines(out, "wla1_ssid", "wla1_");
  write_text(out, "</div>");
}

void basic_stowline(std::FILE* out, TemplateArgs) {
  const std::string disks = core::read_first_line("/tmp/usbdisknum");
  // Ready only for a non-empty, all-digit count other than "0"; a missing file reads as empty.
  const bool ready = !disks.empty() && disks != "0" && disks.find_first_not_of("0123456789") == std::string::npos;
  open_icon(out, "basic_icon", "stowline", "stowline", "stowline");
  if (ready)
    write_format(out, "<span class=\"icon_status\">%s <b>%s</b></span>", {word("status_mark"), word("ready_mark")});
  else
    write_format(out, "<span class=\"icon_status\">%s</span>", {word("no_usb_drive")});
  write_text(out, "</div>");
}

void basic_device_num(std::FILE* out, TemplateArgs) {
  const std::string list = core::read_file_head("/tmp/netscan/attach_device", kFileMax).value_or("");
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    // A line counts when it holds the record marker anywhere. A last line without a newline is
    // still checked, after which start passes the end and the loop stops.
    if (std::string_view(list).substr(start, end - start).find(kRecordMarker) != std::string_view::npos) ++count;
    start = end + 1;
  }
  write_text(out, std::to_string(count));
}

void basic_parental_state(std::FILE* out, TemplateArgs) { write_text(out, lookup_text("not_supported")); }

}  // namespace orvik::template_
