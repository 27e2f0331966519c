/*
 * Checks, joins, splits and parses the fields of blank-separated list records, and keeps no state
 * of its own. is_record_word defines what one field may hold; make_record applies it to every
 * field and caps the joined length at kRecordMax. split_at cuts text back into parts, port_value
 * and port_range parse ports, and is_companion_row reads one mark character.
 */
#include "apply/lists/record_fields.h"

#include <charconv>

#include "apply/lists/list_records.h"

namespace orvik::apply {
namespace {

constexpr std::size_t kPortDigitsMax = 5;
constexpr std::size_t kCompanionMarkFromEnd = 3;

}  // namespace

bool is_record_word(core::MaybeText text, std::size_t max) {
  // 33-126 excludes blank, control bytes, DEL and every byte above 127, whether char is signed or
  // not.
  if (!text || text->empty() || text->size() > max) return false;
  for (char c : *text)
    if (c < 33 || c > 126) return false;
  return true;
}

std::optional<std::string> make_record(std::initializer_list<std::string_view> fields,
                                       std::size_t field_max) {
  std::string record;
  for (std::string_view field : fields) {
    if (!is_record_word(field, field_max)) return std::nullopt;
    if (!record.empty()) record += ' ';
    record += field;
  }
  if (record.size() > kRecordMax) return std::nullopt;
  return record;
}

// The result always has one part more than there are separators. Empty text gives one empty part,
// and two adjacent separators give an empty part between them.
std::vector<std::string_view> split_at(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

std::optional<int> port_value(core::MaybeText text, int max) {
  // The digit check comes first, so signs and blanks are refused. Five digits at most keeps the
  // value within 99999, so from_chars cannot overflow an int.
  if (!text || text->empty() || text->size() > kPortDigitsMax) return std::nullopt;
  for (char c : *text)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  std::from_chars(text->data(), text->data() + text->size(), value);
  if (value < 1 || value > max) return std::nullopt;
  return value;
}

std::optional<PortRange> port_range(core::MaybeText start, core::MaybeText end, int max) {
  auto low = port_value(start, max);
  auto high = port_value(end, max);
  if (!low || !high || *low > *high) return std::nullopt;
  return PortRange{*low, *high};
}

bool is_companion_row(std::string_view record) {
  return record.size() > kCompanionMarkFromEnd &&
         record[record.size() - kCompanionMarkFromEnd] == '1';
}

}  // namespace orvik::apply
