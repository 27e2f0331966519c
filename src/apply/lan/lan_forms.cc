/*
 * Applies the LAN settings, IP/MAC binding and device-name forms. lan_form reads a fixed list of
 * fields and first runs lan_fields_valid. When that finds a LAN the browser could not reach, it
 * refuses the whole post with a reset apply state. Otherwise it stores the address and DHCP pool,
 * may renumber or clear the address lists, prunes them and picks the result page. ipmac_form
 * reserves the browser's own address and MAC before binding is stored, naming the row from the
 * device scanner's table. edit_devname_form checks a name against a pattern and writes it under
 * several keys.
 */
#include "apply/lan/lan_forms.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "apply/lists/lan_prune.h"
#include "apply/lists/list_records.h"
#include "apply/lists/list_renumber.h"
#include "apply/lists/record_fields.h"
#include "core/build_settings.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/addresses.h"
#include "core/text/control_text.h"
#include "core/text/status_files.h"
#include "core/text/validate.h"
#include "platform/console.h"
#include "template/state/state_radio.h"

namespace orvik::apply {
namespace {

// Action numbers raised or cleared through apply_state.
constexpr int kRoutes = 11;
constexpr int kWirelessRestart = 16;
constexpr int kMediaServer = 25;
// Device scanner table read by attached_device_name; only its first 64 KiB are read.
constexpr std::string_view kAttachedDevices = "/tmp/netscan/attach_device";
constexpr std::string_view kUnnamedDevice = "Management_Device";
// Longest device name of a reservation row.
constexpr std::size_t kReservedNameMax = 20;
constexpr std::size_t kAttachedDevicesMax = 64 * 1024;
// One or more letters, then 1 to 15 letters, digits, '_' or '-'. "Router1" passes, "R" is too
// short and "1Router" starts with a digit.
constexpr std::string_view kDeviceNamePattern = "^[a-zA-Z]+[a-zA-Z0-9_-]{1,15}$";

// The "lan" form's fields in the order they are read.
enum LanField : std::size_t {
  // Indexes into kLanFields and into the values array; the two must stay in the same order.
  kLanIp, kLanSubnet, kDhcpMode, kDhcpStart, kDhcpEnd, kChangeNetwork, kChangeIp, kNetwork, kDmzIp,
  kTrustedIp, kRipVersion, kRipDirection, kDeviceName, kChangeNetwork2, kNetLength, kLanFieldCount
};
constexpr std::array<std::string_view, kLanFieldCount> kLanFields{
    "lan_ipaddr",  "lan_subnet",   "dhcp_mode",   "dhcp_start",           "dhcp_end",
    "change_network_flag", "change_ip_flag", "network", "dmz_ip",         "bs_trustedip",
    "sysRIPVersion", "rip_direction", "device_name", "change_network2_flag", "net_leng"};

// Maps the page's RIP choice to the stored code; any other text is stored unchanged.
std::string_view rip_version_code(std::string_view v) {
  if (v == "Disabled") return "0";
  if (v == "RIP_1") return "1";
  if (v == "RIP_2B") return "2";
  if (v == "RIP_2M") return "3";
  return v;
}

// Same for the direction, with "Both" as 0; other text passes through.
std::string_view rip_direction_code(std::string_view v) {
  if (v == "Both") return "0";
  if (v == "In only") return "1";
  if (v == "Out only") return "2";
  return v;
}

// Exact text comparison with the stored setting.
bool setting_is(std::string_view key, std::string_view value) { return core::config_get(key) == value; }

// Octets of a LAN prefix as the page sends it: "10", "10.0" or "10.0.0".
bool is_prefix_text(std::string_view text, int octets) {
  int seen = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Rejects empty parts ("10..0", a trailing dot), parts over three digits and leading zeros
    // such as "010"; "0" alone passes.
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    int value = 0;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++seen;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // The count must be exact: "10.0" against three octets fails.
  return seen == octets;
}

// A net_leng of "1" or "2" cuts one or two octets; anything else, empty included, means three.
int prefix_octets(std::string_view net_length) {
  if (net_length.starts_with('1')) return 1;
  if (net_length.starts_with('2')) return 2;
  return 3;
}

// Empty, or an address on the new LAN.
bool optional_lan_address(std::string_view text, std::uint32_t network, std::uint32_t mask) {
  // Empty means the field is not used.
  if (text.empty()) return true;
  const auto a = core::parse_ipv4(text);
  return a && (*a & mask) == network;
}

// A LAN that cannot lock the user out: a usable address in a proper
// subnet, a pool inside it when the DHCP server is on, and nothing that
// would split a record or a command line.
bool lan_fields_valid(const std::array<std::string_view, kLanFieldCount>& v) {
  // Every field, used or not, is checked for control characters first.
  for (std::string_view text : v)
    if (core::has_control_character(text)) return false;
  if (!core::is_ipv4_address(v[kLanIp]) || !core::is_netmask(v[kLanSubnet])) return false;
  // is_ipv4_address has just passed, so both parses are taken to yield a value.
  const std::uint32_t address = *core::parse_ipv4(v[kLanIp]);
  const std::uint32_t mask = *core::parse_ipv4(v[kLanSubnet]);
  const std::uint32_t network = address & mask;
  const std::uint32_t broadcast = network | ~mask;
  // A /31 or /32 leaves no host besides the router.
  if (mask == 0xffffffffU || mask == 0xfffffffeU || address == network || address == broadcast) return false;
  // A host on the new LAN: inside the subnet and neither its network nor its broadcast address.
  auto host_on_lan = [&](std::string_view text) {
    const auto a = core::parse_ipv4(text);
    return a && (*a & mask) == network && *a != network && *a != broadcast;
  };
  if (v[kDhcpMode].starts_with('1')) {
    if (!host_on_lan(v[kDhcpStart]) || !host_on_lan(v[kDhcpEnd])) return false;
    // Both parse, since host_on_lan has just accepted them.
    if (*core::parse_ipv4(v[kDhcpStart]) > *core::parse_ipv4(v[kDhcpEnd])) return false;
  } else {
    // With the server off, each end need only be empty or parse as an address, on any subnet.
    for (std::string_view end : {v[kDhcpStart], v[kDhcpEnd]})
      if (!end.empty() && !core::parse_ipv4(end)) return false;
  }
  if (!optional_lan_address(v[kDmzIp], network, mask) || !optional_lan_address(v[kTrustedIp], network, mask))
    return false;
  // The new prefix text matters only when renumbering, that is the network flag set without the
  // fresh-start flag. Its octet count follows net_leng.
  if (v[kChangeNetwork].starts_with('1') && !v[kChangeNetwork2].starts_with('1') &&
      !is_prefix_text(v[kNetwork], prefix_octets(v[kNetLength])))
    return false;
  return true;
}

// The old address cut to its first one, two or three octets.
std::string_view old_prefix(std::string_view old_address, std::string_view net_length) {
  std::size_t at = 0;
  for (int i = 0; i < prefix_octets(net_length); ++i) {
    at = old_address.find('.', i == 0 ? 0 : at + 1);
    if (at == std::string_view::npos) return {};
  }
  return old_address.substr(0, at);
}

// The address the browser reaches the router at after the change: the name
// it used when that is one of the router's names, else the new address.
std::string new_router_host(std::string_view new_address) {
  // A host that exactly matches a build management domain is kept. An address or any other name
  // gives way to the new LAN address.
  const std::string_view host = core::request().host;
  for (std::string_view name : core::build::kManagementDomains)
    if (host == name) return std::string(host);
  return std::string(new_address);
}

// Lists whose rows hold LAN addresses: cleared on a fresh network, renumbered on a changed prefix.
constexpr std::array<std::string_view, 4> kAddressLists{"forwarding", "triggering", "reservation",
                                                        "block_services"};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Case-insensitive test that text begins with prefix; shorter text never matches.
bool iequal_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The fields of a scanner line: separated by blanks or tabs.
std::vector<std::string_view> line_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    // Runs of blanks, tabs or carriage returns count as one separator, so a tab-separated line
    // splits like a spaced one.
    const std::size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    at = end;
  }
  return fields;
}

// The name the device scanner knows for this address and MAC (lines of
// address, MAC and name).
std::string attached_device_name(std::string_view address, std::string_view mac) {
  // A missing or unreadable table reads as empty, which leaves the default name.
  const std::string table = core::read_file_head(kAttachedDevices, kAttachedDevicesMax).value_or("");
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    const auto fields = line_fields(std::string_view(table).substr(start, end - start));
    start = end + 1;
    // The MAC is compared in upper case; the caller passes mac already upper-cased.
    if (fields.size() < 3 || fields[0] != address || upper(fields[1]) != mac) continue;
    // The scanner's names come from the network: only a plain word fits a
    // reservation row.
    if (is_record_word(fields[2], kReservedNameMax)) return std::string(fields[2]);
  }
  // Also reached when every matching line's name fails the word check.
  return std::string(kUnnamedDevice);
}

}  // namespace

bool wds_repeater_active() {
  // Each radio counts only when it is on, its WDS is enabled and its repeater_basic setting is
  // "0".
  const bool on_24 = template_::radio_is_on("bgn") && setting_is("wds_endis_fun", "1") &&
                     setting_is("wds_repeater_basic", "0");
  const bool on_5 = setting_is("wla_wds_endis_fun", "1") && setting_is("wds_repeater_basic_a", "0") &&
                    template_::radio_is_on("an");
  return on_24 || on_5;
}

void lan_form(FieldList fields, int) {
  const auto array_num = form_value("hid_array_num", fields);
  const auto pool_tag = form_value("dhcp_pool_tag", fields);
  if (!array_num || !pool_tag) return;
  // array_num is compared as text, so "1" or "10" sort after "0" and raise the wireless restart;
  // so does a pool tag of "1".
  if (*array_num > std::string_view("0") || *pool_tag == "1") apply_state().raise(kWirelessRestart);

  std::array<std::string_view, kLanFieldCount> v{};
  // Stays true unless the RIP fields are missing on a repeater page; then the stored RIP settings
  // are left alone.
  bool rip_read = true;
  for (std::size_t i = 0; i < kLanFieldCount; ++i) {
    const auto value = form_value(kLanFields[i], fields);
    if (!value) {
      // A WDS repeater page has no RIP choice.
      const bool repeater_page = setting_is("endis_wl_radio", "1") && setting_is("wds_endis_fun", "1") &&
                                 setting_is("wds_repeater_basic", "0");
      if ((i == kRipVersion || i == kRipDirection) && repeater_page) {
        rip_read = false;
        continue;
      }
      // Any other missing field ends the handler with nothing stored.
      return;
    }
    v[i] = *value;
  }
  // Checked before the first store, so a refusal leaves every setting and list as it was.
  if (!lan_fields_valid(v)) {
    // Nothing is stored and nothing restarts: a LAN the browser could not
    // reach again is never applied.
    apply_state() = ApplyState{};
    refuse_submission();
    return;
  }

  // Copied before lan_ipaddr is overwritten; old_prefix cuts the renumbering source from it.
  const std::string old_address(core::config_get("lan_ipaddr"));
  if (wds_repeater_active()) store_setting("repeater_ip", v[kLanIp]);
  store_setting("lan_ipaddr", v[kLanIp]);
  store_setting("lan_netmask", v[kLanSubnet]);
  // Any mode not starting with '1' is stored as "0".
  store_setting("lan_dhcp", v[kDhcpMode].starts_with('1') ? "1" : "0");
  store_setting("dhcp_start", v[kDhcpStart]);
  store_setting("dhcp_end", v[kDhcpEnd]);
  if (rip_read) {
    // An empty RIP version stores "0" for both version and direction.
    const bool empty = v[kRipVersion].empty();
    store_setting("rip_version", empty ? "0" : rip_version_code(v[kRipVersion]));
    store_setting("rip_direction", empty ? "0" : rip_direction_code(v[kRipDirection]));
  }
  apply_state().raise(kRoutes);
  const bool new_address = v[kChangeIp].starts_with('1');
  // Reservations are cleared only when the DHCP server is off and the address changes.
  if (v[kDhcpMode].starts_with('0') && new_address) list_clear("reservation");

  // A fresh network wins over renumbering: all four lists are emptied and the DMZ and trusted-IP
  // features are switched off.
  if (v[kChangeNetwork2].starts_with('1')) {
    for (std::string_view list : kAddressLists) list_clear(list);
    core::config_set("block_endis_Trusted_IP", "0");
    core::config_unset("block_trustedip");
    core::config_set("wan_endis_dmz", "0");
    core::config_unset("dmz_ipaddr");
  } else if (v[kChangeNetwork].starts_with('1') && old_address.size() > 1) {
    const std::string_view from = old_prefix(old_address, v[kNetLength]);
    for (std::string_view list : kAddressLists) renumber_list(list, v[kNetwork], from);
    // Stored from the post even when empty, after the lists are moved.
    core::config_set("dmz_ipaddr", v[kDmzIp]);
    core::config_set("block_trustedip", v[kTrustedIp]);
  }
  core::config_set("forfirewall", "lan_setup");
  // Runs after the new address and any renumbering are stored.
  prune_lists_for_lan();

  core::RequestContext& ctx = core::request();
  // Without a new address the browser returns to the LAN page after 30 seconds. With one it is
  // sent to the new host after 35, and the wireless restart is raised.
  if (!new_address) {
    ctx.result_page = "LAN_lan.htm";
    ctx.result_wait = "30";
  } else {
    apply_state().raise(kWirelessRestart);
    ctx.result_page = "http://" + new_router_host(v[kLanIp]) + "/welcomeok.htm";
    ctx.result_wait = "35";
  }
}

void ipmac_form(FieldList fields, int) {
  const auto enable = form_value("enable_ipmac_hid", fields);
  if (!enable) return;
  if (*enable == "1") {
    // The browser's own address and the stored remote MAC, upper-cased to match the scanner table
    // and the reservation rows.
    const std::string address = core::request().client_address;
    const std::string mac = upper(core::config_get("wan_remote_mac"));
    core::run_shell("/usr/bin/killall -SIGUSR1 device-scan-svc > /dev/console");
    const std::string name = attached_device_name(address, mac);
    const std::string own_row = address + " " + mac;
    bool reserved = false;
    for (int row = 1;; ++row) {
      const std::string record = list_row("reservation", row);
      if (record.empty()) break;
      if (iequal_prefix(record, own_row)) reserved = true;
    }
    // The browser's own device keeps its address, so that binding cannot
    // shut it out.
    if (!reserved && core::parse_ipv4(address) && core::is_mac_address(mac))
      list_append("reservation", own_row + " " + name);
  }
  // Stored for any value, so "0" switches binding off without touching the reservations.
  core::config_set("ipmac_binding_on", *enable);
}

void edit_devname_form(FieldList fields, int action) {
  const auto name = form_value("new_devname", fields);
  // A refused name clears this form's action and stores nothing.
  if (!core::matches_pattern(name, kDeviceNamePattern)) {
    platform::console("Invalid device name! Should match '^[a-zA-Z]+[a-zA-Z0-9_-]{1,15}$'");
    apply_state().clear(action);
    return;
  }
  // Two further keys take the name only when the change flag starts with '1'.
  if (auto flag = form_value("device_name_change_flag", fields); flag && flag->starts_with('1')) {
    core::config_set("Stowline_name", *name);
    core::config_set("upnp_serverName", *name);
  }
  for (std::string_view key : {"Device_name", "wan_hostname", "netbiosname", "ap_netbiosname"})
    core::config_set(key, *name);
  // Raised only after the names are stored.
  apply_state().raise(kMediaServer);
}

}  // namespace orvik::apply
