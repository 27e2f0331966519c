// The QoS rule list as the app sees it. Rules live in the numbered keys
// qos_list<n>, two rows per rule: the primary record at row 2k-1 and the
// secondary record at row 2k ("0" when unused; a TCP/UDP rule keeps its UDP
// half there). Each record is nine blank-separated fields, "----" for an
// unused one:
//   name category type priority protocol start end device-name mac
// category "0" application, "1" online game, "2" LAN port, "3" MAC address.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::soap {

inline constexpr std::string_view kQoSList = "qos_list";
inline constexpr std::string_view kUnusedField = "----";
inline constexpr std::string_view kUnusedSecondary = "0";

// Longest rule name and device name a rule is given.
inline constexpr std::size_t kQoSNameMax = 64;
inline constexpr std::size_t kQoSDeviceNameMax = 32;

// Field positions in a record (from 0).
enum QoSField : std::size_t {
  kFieldName = 0,
  kFieldCategory,
  kFieldType,
  kFieldPriority,
  kFieldProtocol,
  kFieldStart,
  kFieldEnd,
  kFieldDevice,
  kFieldMac,
  kQoSFieldCount,
};

// One rule of the list: its number k and both records as stored.
struct QoSRule {
  int number;
  std::string primary;
  std::string secondary;

  // A field of the primary record; "" past its last field.
  std::string_view field(QoSField f) const;
  bool has_secondary() const;
  int primary_row() const { return 2 * number - 1; }
};

// The rules in order, up to the first empty primary record.
std::vector<QoSRule> qos_rules();

// The record's fields, cut at blanks and line feeds (empty pieces dropped).
std::vector<std::string_view> qos_fields(std::string_view record);

// "Highest", "High", "Normal", "Low" <-> '0'..'3'. Any other priority
// character reads as "Low"; any other word has no character.
std::optional<char> priority_of_word(std::optional<std::string_view> word);
std::string_view priority_word(std::string_view priority_field);

// The name shown for a predefined application or game ("Counter-Strike" ->
// "Counter Strike"); other names unchanged.
std::string_view qos_display_name(std::string_view name);

// The port text shown for a TCP/UDP rule whose halves may name different
// ports: x when both agree or y's first piece already occurs in x, else the
// comma-terminated pieces of y missing from x, then x.
std::string merge_port_values(std::string_view x, std::string_view y);

// A rule as one entry of the app's list, "@k;name;category;priority;
// description;protocol;value;value" (not escaped).
std::string qos_rule_entry(const QoSRule& rule);

// The record with the first character of its fourth field replaced.
std::string with_priority(std::string_view record, char priority);

// A name or device name a record can hold: non-empty, at most `max` bytes,
// no blanks and no control characters (they would split the record).
bool is_qos_word(std::string_view text, std::size_t max);

}  // namespace orvik::soap
