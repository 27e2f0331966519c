/*
 * Reads the QoS rule list two rows per rule, splits each record into fields at blanks or line
 * feeds, and turns a rule into the app's semicolon-joined list entry. qos_rules collects QoSRule
 * values until the first empty primary row. qos_rule_entry then cuts the primary record with
 * qos_fields and picks a branch by category; for application and game rules it folds a used
 * secondary record's ports in through merge_port_values. Lookup tables map priority characters to
 * words and stored names to display names, falling back to "Low" and to the name itself.
 * with_priority and is_qos_word serve the write side: one rewrites a record's priority character,
 * the other vets a word before it goes into a record.
 */
#include "soap/qos_rules.h"

#include <array>

#include "apply/lists/list_records.h"

namespace orvik::soap {
namespace {

// Pairs a stored priority character with the app's word. The array order is the search order for
// both lookup directions, and its last row is the fallback word.
struct PriorityRow {
  char priority;
  std::string_view word;
};
constexpr std::array<PriorityRow, 4> kPriorities{{
    {'0', "Highest"},
    {'1', "High"},
    {'2', "Normal"},
    {'3', "Low"},
}};

struct DisplayName {
  std::string_view stored;
  std::string_view shown;
};
// Searched in order for an exact match by qos_display_name; a name absent here is shown as stored.
constexpr DisplayName kDisplayNames[] = {
    {"Counter-Strike", "Counter Strike"},
    {"Age-of-Empires", "Age of Empires"},
    {"Diablo-II", "Diablo II"},
    {"Half-Life", "Half Life"},
    {"Quake-2", "Quake 2"},
    {"Quake-3", "Quake 3"},
    {"Unreal-Tourment", "Unreal Tourment"},
    {"Return-to-Castle-Wolfenstein", "Return to Castle Wolfenstein"},
    {"LAN_Port_1", "LAN Port 1"},
    {"LAN_Port_2", "LAN Port 2"},
    {"LAN_Port_3", "LAN Port 3"},
    {"LAN_Port_4", "LAN Port 4"},
    {"MSN_messenger", "MSN messenger"},
    {"Yahoo_Messenger", "Yahoo Messenger"},
    {"IP_Phone", "IP Phone"},
    {"Vonage_IP_Phone", "Vonage IP Phone"},
    {"Google_Talk", "Google Talk"},
    {"Tarvone_Vexo", "Tarvone Vexo"},
};

// Category codes are compared as whole fields, so a code such as "01" matches none of them and
// falls to the MAC address branch.
constexpr std::string_view kCategoryApplication = "0";
constexpr std::string_view kCategoryGame = "1";
constexpr std::string_view kCategoryLanPort = "2";
// The type of a user-added rule; such a rule is described by its own name instead of its type.
constexpr std::string_view kTypeAdded = "Add";

// Pieces of `text` between any of the separators, empty pieces dropped.
std::vector<std::string_view> pieces(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  // Each pass takes the text up to the next separator. Consecutive separators give zero-length
  // pieces, which are skipped: "2,,3" with ",\n" pushes "2", skips the empty piece at 2, then
  // pushes "3".
  while (at < text.size()) {
    std::size_t end = text.find_first_of(separators, at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) out.push_back(text.substr(at, end - at));
    // When end is text.size(), this puts at past the end and stops the loop.
    at = end + 1;
  }
  return out;
}

std::string_view field_of(const std::vector<std::string_view>& fields, QoSField f) {
  // A short record yields empty views for its missing fields, so callers never index past the end.
  return f < fields.size() ? fields[f] : std::string_view{};
}

// The description, protocol and two values of an entry.
struct EntryTail {
  // Category plus the four trailing entry columns; any field left unset stays empty and shows as
  // an empty column.
  std::string category;
  std::string description;
  std::string protocol;
  std::string first;
  std::string second;
};

// The description uses the display name of the type, or of the rule name when the type is "Add".
EntryTail port_rule_tail(const QoSRule& rule, const std::vector<std::string_view>& fields,
                         bool game) {
  std::string_view type = field_of(fields, kFieldType);
  std::string_view shown = qos_display_name(type == kTypeAdded ? field_of(fields, kFieldName) : type);
  EntryTail t;
  if (game) {
    t.category = "Online Gaming";
    t.description = "Online Gaming ";
    t.description += shown;
  } else {
    t.category = "Applications";
    t.description = std::string(shown) + " Applications";
  }
  t.protocol = field_of(fields, kFieldProtocol);
  t.first = field_of(fields, kFieldStart);
  t.second = field_of(fields, kFieldEnd);
  // With a used secondary, the rule covers both protocols, so the protocol reads "TCP/UDP"
  // whatever each half says. The secondary's ports go before the primary's, so starts 100 and 300
  // give "300,100".
  if (rule.has_secondary()) {
    std::vector<std::string_view> other = qos_fields(rule.secondary);
    t.protocol = "TCP/UDP";
    t.first = merge_port_values(t.first, field_of(other, kFieldStart));
    t.second = merge_port_values(t.second, field_of(other, kFieldEnd));
  }
  return t;
}

}  // namespace

// Parses the record again on each call; the view points into primary and lives only as long as
// that string.
std::string_view QoSRule::field(QoSField f) const { return field_of(qos_fields(primary), f); }

// An empty secondary, or one that starts with '0', counts as unused.
bool QoSRule::has_secondary() const { return !secondary.empty() && !secondary.starts_with('0'); }

std::vector<QoSRule> qos_rules() {
  std::vector<QoSRule> rules;
  // Rule k reads rows 2k-1 and 2k, so k=3 reads rows 5 and 6. The scan stops at the first empty
  // primary row, and rows after it are not read.
  for (int k = 1;; ++k) {
    std::string primary = apply::list_row(kQoSList, 2 * k - 1);
    if (primary.empty()) break;
    rules.push_back({k, std::move(primary), apply::list_row(kQoSList, 2 * k)});
  }
  return rules;
}

// The views point into record, so the caller must keep it alive while using them.
std::vector<std::string_view> qos_fields(std::string_view record) { return pieces(record, " \n"); }

// The match is exact and case-sensitive, so "high" or "Highest " gives nullopt.
std::optional<char> priority_of_word(std::optional<std::string_view> word) {
  if (!word) return std::nullopt;
  for (const PriorityRow& row : kPriorities)
    if (row.word == *word) return row.priority;
  return std::nullopt;
}

std::string_view priority_word(std::string_view priority_field) {
  for (const PriorityRow& row : kPriorities)
    if (priority_field.starts_with(row.priority)) return row.word;
  return kPriorities.back().word;
}

std::string_view qos_display_name(std::string_view name) {
  for (const DisplayName& row : kDisplayNames)
    if (row.stored == name) return row.shown;
  return name;
}

std::string merge_port_values(std::string_view x, std::string_view y) {
  if (x == y) return std::string(x);
  std::vector<std::string_view> ys = pieces(y, ",\n");
  // If y is empty, or its first piece occurs in x, x is kept unchanged. This is a substring
  // search, so "100" is found inside "1000".
  if (ys.empty() || x.find(ys.front()) != std::string_view::npos) return std::string(x);
  std::string merged;
  for (std::string_view piece : ys)
    if (x.find(piece) == std::string_view::npos) merged.append(piece).append(",");
  merged += x;
  return merged;
}

std::string qos_rule_entry(const QoSRule& rule) {
  std::vector<std::string_view> fields = qos_fields(rule.primary);
  std::string_view category = field_of(fields, kFieldCategory);
  EntryTail t;
  if (category == kCategoryApplication || category == kCategoryGame) {
    t = port_rule_tail(rule, fields, category == kCategoryGame);
  } else if (category == kCategoryLanPort) {
    t.category = "Ethernet LAN Port";
    t.description = "LAN Port ";
    t.description += field_of(fields, kFieldType);
    t.first = field_of(fields, kFieldType);
  } else {
    t.category = "MAC Address";
    t.description = "MAC ";
    t.description += field_of(fields, kFieldMac);
    t.first = field_of(fields, kFieldMac);
    t.second = field_of(fields, kFieldDevice);
  }
  // Seven parts follow "@k", each after a ';', so an entry always has eight columns even when
  // fields are empty.
  std::string entry = "@" + std::to_string(rule.number);
  for (std::string_view part : {field_of(fields, kFieldName), std::string_view(t.category),
                                priority_word(field_of(fields, kFieldPriority)),
                                std::string_view(t.description), std::string_view(t.protocol),
                                std::string_view(t.first), std::string_view(t.second)})
    entry.append(";").append(part);
  return entry;
}

std::string with_priority(std::string_view record, char priority) {
  std::string out(record);
  // The fourth field starts after the third run of separators.
  std::size_t at = 0;
  // Skips kFieldPriority fields, three of them. Each pass jumps over the leading separators, then
  // to the end of the field. A record with fewer than four fields comes back unchanged.
  for (int field = 0; field < static_cast<int>(kFieldPriority); ++field) {
    at = out.find_first_not_of(" \n", at);
    if (at == std::string::npos) return out;
    at = out.find_first_of(" \n", at);
    if (at == std::string::npos) return out;
  }
  at = out.find_first_not_of(" \n", at);
  // Only one character is overwritten, so a longer priority field keeps its tail.
  if (at != std::string::npos) out[at] = priority;
  return out;
}

bool is_qos_word(std::string_view text, std::size_t max) {
  if (text.empty() || text.size() > max) return false;
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace orvik::soap
