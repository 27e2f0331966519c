/*
 * Handles the DeviceConfig QoS actions: the QoS and bandwidth-control switches in the config
 * store, and the rule list read through qos_rules(). Every handler checks its inputs before
 * storing anything and answers through answer or soap_respond. Adds first scan every existing rule
 * for clashes, then build blank-separated records with record_of and append them as a primary and
 * secondary pair. Updates rewrite both rows, and deletes remove the pair by its primary row. A
 * stored change ends with restart_after_switch or restart_after_rules, each of which sleeps one
 * second before restarting services.
 */
#include "soap/soap_device_config_qos.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/addresses.h"
#include "platform/clock.h"
#include "soap/qos_rules.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"

namespace orvik::soap {
namespace {

// Codes particular to the rule actions.
constexpr int kCodeNameTaken = 2;     // Add*: the name (or device) has a rule
constexpr int kCodeNoSuchRule = 1;    // UpdateQoSPriority
constexpr int kCodeNoRuleToDelete = 2;

constexpr std::size_t kValueCut = 7;
// The stored rate is the Mbps value times 1024. So 5 Mbps is written as "5120" and read back as
// 5120 / 1024 = 5.
constexpr int kKilo = 1024;
constexpr int kUplinkMbpsMin = 1;
constexpr int kUplinkMbpsMax = 100;
constexpr int kLanPortMin = 1;
constexpr int kLanPortMax = 4;
// The whole GetQoSRules body.
constexpr std::size_t kRulesBodyMax = 9999;

constexpr std::string_view kUplink = "UplinkBandwidth";
constexpr std::string_view kAuto = "AutoBandwidth";
constexpr std::string_view kTcpUdp = "TCP/UDP";
constexpr std::string_view kLanPortPrefix = "LAN_Port_";
constexpr std::string_view kLanPortShown = "LAN Port ";
constexpr std::string_view kMacNamePrefix = "Pri_MAC_";

std::optional<std::string_view> input(const SoapCall& call, std::string_view name) {
  return soap_item(name, *call.items);
}

// Every answer here is an empty reply whose element is either the action or a fixed status
// element; opening is passed on to soap_empty_reply.
void answer(SoapCall& call, std::string_view element, int code, Opening opening = Opening::plain) {
  soap_respond(call.out, soap_empty_reply(call.service, element, code, opening));
}

// After the QoS or bandwidth switch changed: the firewall comes down, the
// WAN side restarts, the firewall comes back up.
void restart_after_switch() {
  platform::sleep_seconds(1);
  core::run_cgi_script("eval", "firewall.sh", "stop");
  core::run_detached("/etc/init.d/wan-svc restart >/dev/console");
  core::run_cgi_script("eval", "firewall.sh", "start");
}

// After the rule list changed.
void restart_after_rules() {
  platform::sleep_seconds(1);
  core::run_cgi_script("eval", "firewall.sh", "restart");
  core::run_detached("/sbin/qos-svc restart >/dev/console");
}

// Longest digit run decimal_in converts (fits an int).
constexpr std::size_t kDecimalDigitsMax = 9;
// Stored port fields are read only up to this value (no overflow).
constexpr long kStoredNumberCap = 1'000'000;

// Digits only, as an int within [min, max].
std::optional<int> decimal_in(std::optional<std::string_view> text, int min, int max) {
  // The nine-digit limit keeps every accepted run inside an int, and signs are refused. Leading
  // zeros pass: "007" within [1, 100] gives 7.
  if (!text || text->empty() || text->size() > kDecimalDigitsMax) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || (*text)[0] == '-' ||
      (*text)[0] == '+')
    return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// The leading decimal digits of a stored field (0 for "----").
long leading_number(std::string_view text) {
  long value = 0;
  for (char c : text) {
    // The cap is checked before each digit, so the value can pass it by one more digit but still
    // stays far inside a long. For example, "1500-2000" gives 1500.
    if (c < '0' || c > '9' || value > kStoredNumberCap) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Used to compare MAC texts, whose hex letters may differ in case.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string record_of(std::initializer_list<std::string_view> fields) {
  std::string record;
  for (std::string_view f : fields) {
    // Fields are joined by single blanks, with none at either end.
    if (!record.empty()) record += ' ';
    record += f;
  }
  return record;
}

// Appends the pair, restarts and answers. A pair the list cannot hold is
// refused as invalid input.
void append_rule(SoapCall& call, std::string_view element, const std::string& primary,
                 const std::string& secondary) {
  // On failure nothing restarts, and the negative result is answered as invalid input.
  if (apply::list_append_pair(kQoSList, primary, secondary) < 0) {
    answer(call, element, kCodeInvalid, Opening::wide);
    return;
  }
  restart_after_rules();
  answer(call, element, kCodeOk, Opening::wide);
}

std::optional<QoSRule> rule_named(std::string_view name) {
  // Returns the first rule whose name field matches exactly, case included.
  for (QoSRule& rule : qos_rules())
    if (rule.field(kFieldName) == name) return std::move(rule);
  return std::nullopt;
}

// "001122334455" as "00:11:22:33:44:55"; other texts unchanged.
std::string colon_form(std::string_view mac) {
  constexpr std::size_t kBareMacLength = 12;
  // A text of another length, or one already holding a colon, is returned as it is, so
  // "00:11:22:33:44:55" stays the same.
  if (mac.size() != kBareMacLength || mac.find(':') != std::string_view::npos) return std::string(mac);
  std::string out;
  for (std::size_t i = 0; i < mac.size(); i += 2) {
    if (i) out += ':';
    out.append(mac.substr(i, 2));
  }
  return out;
}

// "Pri_MAC_" and the last three groups of the address.
std::string name_for_mac(std::string_view mac) {
  constexpr std::size_t kFirstDeviceGroup = 3;
  constexpr std::size_t kGroups = 6;
  std::vector<std::string_view> groups = apply::split_at(mac, ':');
  std::string name(kMacNamePrefix);
  // Groups 3 to 5 are appended without colons: "00:11:22:33:44:55" gives "Pri_MAC_334455". An
  // address with fewer groups gives a shorter name.
  for (std::size_t i = kFirstDeviceGroup; i < groups.size() && i < kGroups; ++i) name.append(groups[i]);
  return name;
}

}  // namespace

void get_qos_enable_status(SoapCall& call) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewQoSEnableStatus", xml_escape(core::config_get("qos_endis_on")))
                             .finish(kCodeOk));
}

void set_qos_enable_status(SoapCall& call) {
  std::optional<char> on = switch_input(input(call, "NewQoSEnable"));
  if (!on) {
    answer(call, call.action, kCodeInvalid);
    return;
  }
  const std::string value(1, *on);
  // Storing and restarting are skipped when the value is already stored; the answer is OK either
  // way.
  if (!core::config_match("qos_endis_on", value)) {
    core::config_set("qos_endis_on", value);
    restart_after_switch();
  }
  answer(call, call.action, kCodeOk);
}

void get_bandwidth_control_enable_status(SoapCall& call) {
  const bool uplink = core::config_match("qos_bandwidth_type", "0");
  // Only the uplink option reports a rate. With qos_bandwidth_type "0" and qos_uprate "10240",
  // this gives 10; the auto option reports 0.
  long mbps = uplink ? leading_number(core::config_get("qos_uprate")) / kKilo : 0;
  soap_respond(call.out,
               SoapReply(call.service, call.action)
                   .line("NewEnableStatus", xml_escape(core::config_get_cut("qos_threshold", kValueCut)))
                   .line("NewBandwidthControlOption", uplink ? kUplink : kAuto)
                   .line("NewUplinkBandwidth", mbps)
                   .finish(kCodeOk));
}

void set_bandwidth_control_enable_status(SoapCall& call) {
  std::optional<std::string_view> enable = input(call, "NewEnableStatus");
  std::optional<std::string_view> option = input(call, "NewBandwidthControlOption");
  std::optional<int> mbps = decimal_in(input(call, "NewUplinkBandwidth"), kUplinkMbpsMin, kUplinkMbpsMax);
  // All three inputs are required even for AutoBandwidth, and the uplink rate must be 1 to 100
  // Mbps.
  if (!enable || (*enable != "0" && *enable != "1") || !option || (*option != kUplink && *option != kAuto) ||
      !mbps) {
    answer(call, call.action, kCodeInvalid, Opening::wide);
    return;
  }
  core::config_set("qos_threshold", *enable);
  // The rate is stored whichever option is chosen; qos_width is set only for UplinkBandwidth.
  core::config_set("qos_uprate", std::to_string(*mbps * kKilo));
  if (*option == kUplink) {
    core::config_set("qos_bandwidth_type", "0");
    core::config_set("qos_width", "Mbps");
  } else {
    core::config_set("qos_bandwidth_type", "1");
  }
  // The restart runs even when no value changed.
  restart_after_switch();
  answer(call, call.action, kCodeOk, Opening::wide);
}

void get_qos_rules(SoapCall& call) {
  // frame is the size of the whole reply with no entries. room is what remains of kRulesBodyMax
  // for the count and the entries, or 0 when the frame alone is larger.
  const std::size_t frame =
      SoapReply(call.service, call.action).line("NewQoSRules", "").finish(kCodeOk).size();
  const std::size_t room = kRulesBodyMax > frame ? kRulesBodyMax - frame : 0;
  std::string entries;
  int last = 0;
  for (const QoSRule& rule : qos_rules()) {
    std::string entry = xml_escape(qos_rule_entry(rule));
    // The first entry that does not fit ends the list. The count prefix is then the number of the
    // last rule sent, and later rules are not listed.
    if (std::to_string(rule.number).size() + entries.size() + entry.size() > room) break;
    entries += entry;
    last = rule.number;
  }
  // With no rules, or none that fit, the text is just "0".
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewQoSRules", std::to_string(last) + entries)
                             .finish(kCodeOk));
}

void add_qos_rule(SoapCall& call) {
  constexpr std::string_view kElement = "AddQoSRuleStatus";
  std::optional<std::string_view> name = input(call, "NewQoSName");
  std::optional<char> priority = priority_of_word(input(call, "NewPriority"));
  std::optional<std::string_view> type = input(call, "NewConnectionType");
  std::optional<std::string_view> start = input(call, "NewStaringPort");
  // Both spellings of the start port are read, with "NewStaringPort" tried first.
  if (!start) start = input(call, "NewStartingPort");
  std::optional<apply::PortRange> ports = apply::port_range(start, input(call, "NewEndingPort"));
  if (!name || !is_qos_word(*name, kQoSNameMax) || !priority || !ports || !type ||
      (*type != kTcpUdp && *type != "TCP" && *type != "UDP")) {
    answer(call, kElement, kCodeInvalid, Opening::wide);
    return;
  }
  for (const QoSRule& rule : qos_rules()) {
    if (rule.field(kFieldName) == *name) {
      answer(call, kElement, kCodeNameTaken, Opening::wide);
      return;
    }
    std::string_view protocol = rule.field(kFieldProtocol);
    // TCP/UDP on either side clashes with any protocol; otherwise the two protocols must be equal
    // to clash.
    const bool same_protocol = *type == kTcpUdp || protocol == kTcpUdp || protocol == *type;
    // Closed ranges overlap when each starts no later than the other ends. An existing TCP 80-90
    // rule blocks a new TCP/UDP 85-100 rule, but not a new UDP 85-100 rule.
    if (same_protocol && leading_number(rule.field(kFieldEnd)) >= ports->start &&
        ports->end >= leading_number(rule.field(kFieldStart))) {
      answer(call, kElement, kCodeInvalid, Opening::wide);
      return;
    }
  }
  const std::string first = std::to_string(ports->start);
  const std::string last = std::to_string(ports->end);
  const std::string priority_text(1, *priority);
  auto record = [&](std::string_view protocol) {
    return record_of({*name, "0", "Add", priority_text, protocol, first, last, kUnusedField, kUnusedField});
  };
  // TCP/UDP becomes two records, with TCP as primary and UDP as secondary; a single protocol pairs
  // its record with kUnusedSecondary.
  const bool both = *type == kTcpUdp;
  append_rule(call, kElement, record(both ? "TCP" : *type),
              both ? record("UDP") : std::string(kUnusedSecondary));
}

void add_qos_rule_by_ethernet_port(SoapCall& call) {
  constexpr std::string_view kElement = "AddQoSRuleByEthernetPortStatus";
  std::optional<std::string_view> given = input(call, "NewQoSName");
  std::optional<char> priority = priority_of_word(input(call, "NewPriority"));
  std::optional<int> port = decimal_in(input(call, "NewPortNumber"), kLanPortMin, kLanPortMax);
  if (!given || !priority || !port) {
    answer(call, kElement, kCodeInvalid, Opening::wide);
    return;
  }
  const std::string port_text = std::to_string(*port);
  std::string name(*given);
  // An empty name becomes "LAN_Port_" plus the port number. The shown form "LAN Port 3" becomes
  // "LAN_Port_3" using its own last digit, not NewPortNumber.
  if (name.empty()) {
    name = std::string(kLanPortPrefix) + port_text;
  } else if (name.size() == kLanPortShown.size() + 1 && name.starts_with(kLanPortShown) &&
             name.back() >= '1' && name.back() <= '4') {
    name = std::string(kLanPortPrefix) + name.back();
  }
  // A name the record could not hold as one field.
  if (!is_qos_word(name, kQoSNameMax)) {
    answer(call, kElement, kCodeInvalid, Opening::wide);
    return;
  }
  for (const QoSRule& rule : qos_rules()) {
    if (rule.field(kFieldName) == name) {
      answer(call, kElement, kCodeNameTaken, Opening::wide);
      return;
    }
    // One rule per LAN port: any rule whose kFieldType field equals the port number makes the add
    // invalid.
    if (rule.field(kFieldType) == port_text) {
      answer(call, kElement, kCodeInvalid, Opening::wide);
      return;
    }
  }
  const std::string record = record_of({name, "2", port_text, std::string_view(&*priority, 1),
                                        kUnusedField, kUnusedField, kUnusedField, kUnusedField,
                                        kUnusedField});
  // Port rules store the same record as both primary and secondary.
  append_rule(call, kElement, record, record);
}

void add_qos_rule_by_mac(SoapCall& call) {
  std::optional<std::string_view> given = input(call, "NewQoSName");
  std::optional<char> priority = priority_of_word(input(call, "NewPriority"));
  std::optional<std::string_view> mac_input = input(call, "NewMACAddress");
  std::optional<std::string_view> device = input(call, "NewDeviceName");
  // An empty name is allowed and is replaced from the MAC below; a non-empty name must be a QoS
  // word.
  if (!given || !priority || !mac_input || !device || !is_qos_word(*device, kQoSDeviceNameMax) ||
      given->size() > kQoSNameMax || (!given->empty() && !is_qos_word(*given, kQoSNameMax)) ||
      !core::is_mac_address(*mac_input)) {
    answer(call, call.action, kCodeInvalid, Opening::wide);
    return;
  }
  // The MAC is stored in colon form, so a bare twelve-digit input and its colon form compare alike
  // later.
  const std::string mac = colon_form(*mac_input);
  const std::string name = given->empty() ? name_for_mac(mac) : std::string(*given);
  for (const QoSRule& rule : qos_rules()) {
    // A taken device name answers kCodeNameTaken. A taken MAC, compared without regard to case, or
    // a taken rule name answers invalid.
    if (rule.field(kFieldDevice) == *device) {
      answer(call, call.action, kCodeNameTaken, Opening::wide);
      return;
    }
    if (equal_ignoring_case(rule.field(kFieldMac), mac) || rule.field(kFieldName) == name) {
      answer(call, call.action, kCodeInvalid, Opening::wide);
      return;
    }
  }
  const std::string record = record_of({name, "3", kUnusedField, std::string_view(&*priority, 1),
                                        kUnusedField, kUnusedField, kUnusedField, *device, mac});
  append_rule(call, call.action, record, record);
}

void update_qos_priority(SoapCall& call) {
  std::optional<std::string_view> name = input(call, "NewQoSName");
  std::optional<char> priority = priority_of_word(input(call, "NewPriority"));
  if (!name || !priority) {
    answer(call, call.action, kCodeInvalid, Opening::wide);
    return;
  }
  std::optional<QoSRule> rule = rule_named(*name);
  if (!rule) {
    answer(call, call.action, kCodeNoSuchRule, Opening::wide);
    return;
  }
  // Only the priority changes. The secondary row, when the rule has one, lies right after the
  // primary and gets the same priority.
  core::config_set(apply::list_key(kQoSList, rule->primary_row()), with_priority(rule->primary, *priority));
  if (rule->has_secondary())
    core::config_set(apply::list_key(kQoSList, rule->primary_row() + 1),
                     with_priority(rule->secondary, *priority));
  restart_after_rules();
  answer(call, call.action, kCodeOk, Opening::wide);
}

void delete_qos_rule(SoapCall& call) {
  std::optional<std::string_view> name = input(call, "NewQoSName");
  // Only the length is checked here; any name that is not found answers kCodeNoRuleToDelete.
  if (!name || name->size() > kQoSNameMax) {
    answer(call, call.action, kCodeInvalid, Opening::wide);
    return;
  }
  std::optional<QoSRule> rule = rule_named(*name);
  if (!rule) {
    answer(call, call.action, kCodeNoRuleToDelete, Opening::wide);
    return;
  }
  // The pair is removed by its primary row number. A failure answers kCodeNotDone and restarts
  // nothing.
  if (apply::list_delete_pair(kQoSList, std::to_string(rule->primary_row())) < 0) {
    answer(call, call.action, kCodeNotDone, Opening::wide);
    return;
  }
  restart_after_rules();
  answer(call, call.action, kCodeOk, Opening::wide);
}

}  // namespace orvik::soap
