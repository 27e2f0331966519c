// The fields of a posted settings form: the body line split in place into
// name/value pairs, values URL-decoded, looked up by name.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvik::apply {

// A submission yields at most this many fields; later ones are ignored.
inline constexpr std::size_t kFormFieldsMax = 127;

// Views into the body line the fields were split from.
struct FormField {
  std::string_view name;
  std::string_view value;
};

using FieldList = std::span<const FormField>;

// The fields of one body line, in order of appearance. The line is kept
// here and rewritten in place, so the fields live as long as this record.
class FormFields {
 public:
  explicit FormFields(std::string line);
  FormFields(const FormFields&) = delete;
  FormFields& operator=(const FormFields&) = delete;

  FieldList fields() const { return {items_.data(), count_}; }

 private:
  std::string line_;
  std::array<FormField, kFormFieldsMax> items_{};
  std::size_t count_ = 0;
};

// URL-decodes `value` in place (leading white space dropped, '+' a space,
// "%hh" a byte, any other '%' kept) and returns the decoded length.
std::size_t url_decode(char* value, std::size_t length);

// The value of the first field named exactly `name`; nullopt when there is
// none. A field sent empty yields an empty text.
std::optional<std::string_view> form_value(std::string_view name, FieldList fields);

// Fields that list row numbers of the page's table ("duplicated_reservation"
// and any later field of that kind): split at blanks and line ends, read as
// numbers and never stored.
bool is_row_number_list(std::string_view name);

// True when some value holds a control byte (below 32, or 127). LF and CR
// count only outside the row-number lists, where they separate numbers.
bool has_control_bytes(FieldList fields);

}  // namespace orvik::apply
