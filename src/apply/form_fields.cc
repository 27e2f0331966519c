/*
 * Splits a posted body line into name/value views over the line itself, decoding only values that
 * hold '%' or '+', and checks the values for control bytes.
 */
#include "apply/form_fields.h"

#include <array>
#include <cstring>
#include <utility>

#include "core/text/hex_digit.h"

namespace orvik::apply {
namespace {

constexpr std::array<std::string_view, 1> kRowNumberLists{"duplicated_reservation"};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::size_t url_decode(char* value, std::size_t length) {
  std::size_t in = 0;
  while (in < length && is_blank(value[in])) ++in;
  std::size_t out = 0;
  // Each step reads at least as many bytes as it writes, so writing in place never overtakes the
  // reading.
  while (in < length) {
    char c = value[in];
    // A '%' is decoded only when two hex digits follow within the value; "1%4" and "%zz" are
    // copied unchanged.
    if (c == '+') {
      value[out++] = ' ';
      ++in;
    } else if (c == '%' && in + 2 < length && core::hex_digit_value(value[in + 1]) >= 0 &&
               core::hex_digit_value(value[in + 2]) >= 0) {
      value[out++] = static_cast<char>(core::hex_digit_value(value[in + 1]) * 16 + core::hex_digit_value(value[in + 2]));
      in += 3;
    } else {
      value[out++] = c;
      ++in;
    }
  }
  return out;
}

FormFields::FormFields(std::string line) : line_(std::move(line)) {
  // The line end a client may send after the fields belongs to no value.
  while (!line_.empty() && (line_.back() == '\n' || line_.back() == '\r')) line_.pop_back();
  char* text = line_.data();
  const std::size_t end = line_.size();
  std::size_t cursor = 0;
  while (cursor < end && count_ < kFormFieldsMax) {
    const std::size_t name_at = cursor;
    // The '=' is searched across the rest of the line, not just to the next '&', so in "a=1&b&c=2"
    // the name of the second field is "b&c".
    const void* eq = std::memchr(text + cursor, '=', end - cursor);
    if (!eq) break;  // a trailing name without '=' is dropped
    const std::size_t eq_at = static_cast<std::size_t>(static_cast<const char*>(eq) - text);
    const std::size_t value_at = eq_at + 1;
    std::size_t value_end = value_at;
    // Values without '%' or '+' are never decoded, so their leading blanks also stay.
    bool encoded = false;
    while (value_end < end && text[value_end] != '&') {
      if (text[value_end] == '%' || text[value_end] == '+') encoded = true;
      ++value_end;
    }
    std::size_t value_length = value_end - value_at;
    if (encoded) value_length = url_decode(text + value_at, value_length);
    items_[count_++] = {std::string_view(text + name_at, eq_at - name_at),
                        std::string_view(text + value_at, value_length)};
    // Steps over the '&'; at the line's end this passes `end` and the loop stops.
    cursor = value_end + 1;
  }
}

std::optional<std::string_view> form_value(std::string_view name, FieldList fields) {
  for (const FormField& f : fields)
    if (f.name == name) return f.value;
  return std::nullopt;
}

bool is_row_number_list(std::string_view name) {
  for (std::string_view list : kRowNumberLists)
    if (name == list) return true;
  return false;
}

bool has_control_bytes(FieldList fields) {
  for (const FormField& f : fields) {
    const bool line_ends_separate = is_row_number_list(f.name);
    for (char c : f.value) {
      if (line_ends_separate && (c == '\n' || c == '\r')) continue;
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte == 127) return true;
    }
  }
  return false;
}

}  // namespace orvik::apply
