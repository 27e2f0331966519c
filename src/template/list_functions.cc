/*
 * Template functions that hand numbered configuration lists to page scripts. Each public function
 * passes one ListVars entry to write_list. write_list reads keys <list>1, <list>2, ... until the
 * first empty value, writes each record through that entry's escape, and ends with the row count.
 * The _xss variants differ only in the escape: HTML entities instead of backslash escapes, with
 * escape_entity_short keeping '#' and '&' for forwarding and triggering.
 */
#include "template/list_functions.h"

#include "core/config.h"
#include "core/text/escape.h"
#include "template/page_text.h"

namespace orvik::template_ {
namespace {

using Escape = std::string (*)(std::string_view);

// Names one list: the config key prefix, the script array prefix, the count variable, and the
// escape applied to each record.
struct ListVars {
  std::string_view list;
  std::string_view array;
  std::string_view count;
  Escape escape;
};

constexpr ListVars kForwarding{"forwarding", "forwardingArray", "forward_array_num",
                               core::escape_script_text};
constexpr ListVars kForwardingXss{"forwarding", "forwardingArray", "forward_array_num",
                                  escape_entity_short};
constexpr ListVars kTriggering{"triggering", "triggeringArray", "trigger_array_num",
                               core::escape_script_text};
constexpr ListVars kTriggeringXss{"triggering", "triggeringArray", "trigger_array_num",
                                  escape_entity_short};
constexpr ListVars kBlockedServices{"block_services", "block_servicesArray", "array_num",
                                    core::escape_script_text};
constexpr ListVars kBlockedServicesXss{"block_services", "block_servicesArray", "array_num",
                                       core::escape_html_text};
constexpr ListVars kRoutes{"static_router", "routerArray", "array_num", core::escape_script_text};
constexpr ListVars kRoutesXss{"static_router", "routerArray", "array_num", core::escape_html_text};
constexpr ListVars kReservations{"reservation", "resevArray", "array_num",
                                 core::escape_script_text};
constexpr ListVars kReservationsXss{"reservation", "resevArray", "array_num",
                                    core::escape_html_text};
constexpr ListVars kAccessList{"wlacl", "wlaclArray", "array_num", core::escape_script_text};
constexpr ListVars kAccessListXss{"wlacl", "wlaclArray", "array_num", core::escape_html_text};
constexpr ListVars kPppoePolicies{"mulpppoe_setting", "mulpppoeArray", "array_num",
                                  core::escape_html_text};
// The prefix already ends in '_', so rows read vlan_tag_1, vlan_tag_2 and so on; row 0 is written
// apart by vlan_items_xss.
constexpr ListVars kVlanTags{"vlan_tag_", "vlanArray", "array_num", core::escape_html_text};
constexpr ListVars kRadioSchedule24{"wireless_time_schedule", "wireless_schedule_array",
                                    "wireless_schedule_num", core::escape_html_text};
constexpr ListVars kRadioSchedule5{"wireless_time_schedule_a", "wireless_schedule_array_a",
                                   "wireless_schedule_num_a", core::escape_html_text};

// Text must arrive escaped: routerArray, 1, "r" gives var routerArray1="r";.
void write_row(std::FILE* out, std::string_view array, int row, std::string_view escaped) {
  write_text(out, "var ");
  write_text(out, array);
  write_text(out, std::to_string(row));
  write_text(out, "=\"");
  write_text(out, escaped);
  write_text(out, "\";\n");
}

// Rows are numbered from 1 and stop at the first empty key, so with forwarding1, forwarding2 and
// forwarding4 set, two rows and count 2 are written. An empty list writes only the count line with
// 0.
void write_list(std::FILE* out, const ListVars& vars) {
  int rows = 0;
  while (true) {
    std::string key(vars.list);
    key += std::to_string(rows + 1);
    const std::string_view record = core::config_get(key);
    if (record.empty()) break;
    ++rows;
    write_row(out, vars.array, rows, vars.escape(record));
  }
  write_text(out, "var ");
  write_text(out, vars.count);
  write_text(out, "=");
  write_text(out, std::to_string(rows));
  write_text(out, ";\n");
}

// Entity for one character, or empty for a character kept as it is.
std::string_view short_entity(char c) {
  switch (c) {
    case '"': return "&#34;";
    case '\'': return "&#39;";
    case '(': return "&#40;";
    case ')': return "&#41;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\\': return "&#92;";
    default: return {};
  }
}

}  // namespace

// Stops before the first character whose full form would push the output past
// core::kEscapedTextMax. An entity is never cut in half, and the result is a prefix of the full
// escape.
std::string escape_entity_short(std::string_view text) {
  std::string out;
  for (char c : text) {
    std::string_view entity = short_entity(c);
    const std::size_t needed = entity.empty() ? 1 : entity.size();
    if (out.size() + needed > core::kEscapedTextMax) break;
    if (entity.empty())
      out += c;
    else
      out += entity;
  }
  return out;
}

void forward_items(std::FILE* out, TemplateArgs) { write_list(out, kForwarding); }
void trigger_items(std::FILE* out, TemplateArgs) { write_list(out, kTriggering); }
void forward_items_xss(std::FILE* out, TemplateArgs) { write_list(out, kForwardingXss); }
void trigger_items_xss(std::FILE* out, TemplateArgs) { write_list(out, kTriggeringXss); }
void blksvc_items(std::FILE* out, TemplateArgs) { write_list(out, kBlockedServices); }
void blksvc_items_xss(std::FILE* out, TemplateArgs) { write_list(out, kBlockedServicesXss); }
void routes_items(std::FILE* out, TemplateArgs) { write_list(out, kRoutes); }
void routes_items_xss(std::FILE* out, TemplateArgs) { write_list(out, kRoutesXss); }
void reservation_items(std::FILE* out, TemplateArgs) { write_list(out, kReservations); }
void reservation_items_xss(std::FILE* out, TemplateArgs) { write_list(out, kReservationsXss); }
void wlacl_items(std::FILE* out, TemplateArgs) { write_list(out, kAccessList); }
void wlacl_items_xss(std::FILE* out, TemplateArgs) { write_list(out, kAccessListXss); }

void vlan_items_xss(std::FILE* out, TemplateArgs) {
  // Row 0 is always written, as "" when vlan_tag_0 is unset, and write_list does not count it in
  // array_num.
  write_row(out, "vlanArray", 0, core::escape_html_text(core::config_get("vlan_tag_0")));
  write_list(out, kVlanTags);
}

void multipppoe_items(std::FILE* out, TemplateArgs) { write_list(out, kPppoePolicies); }

void wireless_schedule_items(std::FILE* out, TemplateArgs) { write_list(out, kRadioSchedule24); }
void wireless_schedule_items_a(std::FILE* out, TemplateArgs) { write_list(out, kRadioSchedule5); }

}  // namespace orvik::template_
