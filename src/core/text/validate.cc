/*
 * Implements the accept/reject checks declared in validate.h with byte-range scans, whole-text
 * integer parsing through from_chars, and POSIX extended regular expressions. The anonymous
 * helpers all_between, one_of and parse_integer are shared by the public checks. is_schedule_text
 * reuses is_number_in_range on each dash- and comma-separated field. Of the checks here, only
 * is_bool_text and matches_pattern write console lines themselves; is_wep_key does so through
 * matches_pattern.
 */
#include "core/text/validate.h"

#include <regex.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "core/text/console_value.h"

namespace orvik::core {
namespace {

// Day-of-month fields take 1-28 or 31, which stands for the last day.
constexpr long long kMonthDayMax = 28;
// 31 lies outside 1-28, so is_number_in_range accepts it only when the range asked for is exactly
// (1, kMonthDayMax).
constexpr long long kLastDayOfMonth = 31;

// Schedules count half hours 0-47 and week days 0-6.
constexpr long long kHalfHourMax = 47;
constexpr long long kWeekDayMax = 6;
// kEveryDay counts as all kDaysPerWeek days, so a schedule cannot combine it with any other day.
constexpr int kDaysPerWeek = 7;
constexpr std::string_view kEveryDay = "Daily";

// regexec is asked for this many matches.
constexpr std::size_t kPatternMatches = 10;

// is_wep_key dispatches on these lengths: 5 or 13 go to the printable pattern, 10 or 26 to the hex
// pattern, and every other non-zero length is rejected without a message.
constexpr std::size_t kWepShortKey = 5;
constexpr std::size_t kWepLongKey = 13;
constexpr std::size_t kWepShortHexKey = 10;
constexpr std::size_t kWepLongHexKey = 26;
constexpr const char* kWepTextPattern = "[[:print:]]+";
// The hex pattern is unanchored and allows 10-26 digits; the exact length comes from is_wep_key's
// switch, and the whole-text rule comes from matches_pattern.
constexpr const char* kWepHexPattern = "[0-9a-fA-F]{10,26}";

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Each byte is cast to unsigned char first, so bytes 128-255 compare as large values even where
// char is signed, and UTF-8 bytes fall outside 32-126; an empty text passes.
bool all_between(std::string_view text, unsigned char low, unsigned char high) {
  return std::all_of(text.begin(), text.end(), [=](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c >= low && c <= high;
  });
}

// A missing text never matches; the comparison is exact and case-sensitive, so "01" or "tcp" fail.
bool one_of(MaybeText text, std::initializer_list<std::string_view> words) {
  return text && std::find(words.begin(), words.end(), *text) != words.end();
}

// Whole-text decimal integer; nothing on overflow or stray characters.
std::optional<long long> parse_integer(std::string_view digits) {
  long long value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars reports result_out_of_range for values beyond long long, and a stray character
  // stops `end` early; both give nothing. A leading '-' is parsed, but '+' and spaces are not.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Owns one compiled regular expression.
class Regex {
 public:
  // status_ is declared after re_, so re_ is zero-initialized before regcomp fills it in this
  // initializer; a non-zero status means re_ holds no compiled pattern.
  explicit Regex(const std::string& pattern) : status_(regcomp(&re_, pattern.c_str(), REG_EXTENDED)) {}
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  ~Regex() {
    // regfree runs only after a successful regcomp.
    if (status_ == 0) regfree(&re_);
  }
  int status() const { return status_; }
  const regex_t* get() const { return &re_; }
  // regerror writes at most 255 characters plus the NUL; a longer message is truncated.
  std::string error_text(int code) const {
    std::array<char, 256> buf{};
    regerror(code, &re_, buf.data(), buf.size());
    return buf.data();
  }

 private:
  regex_t re_{};
  int status_;
};

}  // namespace

bool is_printable_ascii(MaybeText text) {
  // Empty and missing texts fail here, unlike is_short_text or is_printable_text with min 0.
  return text && !text->empty() && all_between(*text, 32, 126);
}

bool is_bool_text(MaybeText text) {
  if (one_of(text, {"0", "1"})) return true;
  // Only a present text is named; a missing one is rejected silently, and an empty one prints the
  // bare prefix.
  if (text) console_with_value("Invalid bool value:", *text);
  return false;
}

bool is_zero_or_one(MaybeText text) { return one_of(text, {"0", "1"}); }

// A missing text is accepted before one_of runs, because one_of would reject it.
bool is_empty_or_zero_or_one(MaybeText text) { return !text || one_of(text, {"", "0", "1"}); }

bool is_no_or_test(MaybeText text) { return one_of(text, {"no", "test"}); }

bool is_protocol_name(MaybeText text) { return one_of(text, {"TCP/UDP", "TCP", "UDP"}); }

bool is_short_text(MaybeText text) {
  // The upper bound is 127, not 126, so DEL is accepted here, unlike in the other printable
  // checks.
  return text && text->size() <= kShortTextMax && all_between(*text, 32, 127);
}

bool text_length_ok(MaybeText text, int min, int max) {
  // A missing text counts as length 0 only when min is 0; with min -1 it is still rejected.
  if (!text) return min == 0;
  auto length = static_cast<long long>(text->size());
  // A max of 0 or below lifts the upper limit: "abcd" with (1, 0) passes, while "" with (1, 0)
  // fails on min.
  return length >= min && (max <= 0 || length <= max);
}

bool is_printable_text(MaybeText text, int min, int max) {
  // A missing text that passed the length test also passes the character test.
  return text_length_ok(text, min, max) && (!text || all_between(*text, 32, 126));
}

bool is_graphic_text(MaybeText text, int min, int max) {
  return text_length_ok(text, min, max) && (!text || all_between(*text, 33, 126));
}

bool is_number_in_range(MaybeText text, long long min, long long max) {
  if (!text) return false;
  std::string_view t = *text;
  // first_digit is 1 when a '-' leads, and the parse below keeps that sign, so "-1" parses as -1.
  std::size_t first_digit = t.starts_with('-') ? 1 : 0;
  std::string_view body = t.substr(first_digit);
  // The first character of the body must be a digit, so ".5", "-.5" and "-" fail here.
  if (body.empty() || !is_digit(body.front())) return false;
  if (std::count(body.begin(), body.end(), '.') > 1) return false;
  if (!std::all_of(body.begin(), body.end(), [](char c) { return is_digit(c) || c == '.'; }))
    return false;
  // With no '.', find gives npos and min gives the whole body. For "5.", integer_digits is 1 and
  // "5" is parsed. The fraction is never compared with the range, so "1.9" lies in [1, 1].
  std::size_t integer_digits = std::min(body.find('.'), body.size());
  auto value = parse_integer(t.substr(0, first_digit + integer_digits));
  if (!value) return false;
  // Example: "31" with (1, 28) returns true here, while with (1, 30) it falls through and fails.
  if (min == 1 && max == kMonthDayMax && *value == kLastDayOfMonth) return true;
  return *value >= min && *value <= max;
}

bool is_integer_in_range(MaybeText text, long long min, long long max) {
  // A lone '-' would leave digits empty, and all_of would pass it, so it is rejected first.
  if (!text || text->empty() || *text == "-") return false;
  std::string_view digits = text->substr(text->starts_with('-') ? 1 : 0);
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) return false;
  // parse_integer receives the signed text; an overflow gives nothing and is rejected.
  auto value = parse_integer(*text);
  return value && *value >= min && *value <= max;
}

// Returns kAllDigits (0) on success, so callers must compare the result with the constants rather
// than use it as a bool.
int is_all_digits(MaybeText text) {
  bool digits = text && !text->empty() && std::all_of(text->begin(), text->end(), is_digit);
  return digits ? kAllDigits : kNotAllDigits;
}

bool is_schedule_text(MaybeText text) {
  if (!text) return false;
  std::string_view t = *text;
  // Start is everything before the first '-', and end is the text between the first and second
  // '-'. A start with a leading '-' leaves an empty field, which fails.
  std::size_t start_end = t.find('-');
  if (start_end == std::string_view::npos) return false;
  std::size_t end_end = t.find('-', start_end + 1);
  if (end_end == std::string_view::npos) return false;
  if (!is_number_in_range(t.substr(0, start_end), 0, kHalfHourMax) ||
      !is_number_in_range(t.substr(start_end + 1, end_end - start_end - 1), 0, kHalfHourMax))
    return false;

  std::string_view days = t.substr(end_end + 1);
  int count = 0;
  std::size_t pos = 0;
  while (true) {
    std::size_t comma = days.find(',', pos);
    // When no comma is left, a length of npos takes the rest of days.
    std::string_view day = days.substr(pos, comma == std::string_view::npos ? comma : comma - pos);
    // The match is exact, so "daily" fails.
    if (day == kEveryDay) {
      count += kDaysPerWeek;
    } else if (is_number_in_range(day, 0, kWeekDayMax)) {
      ++count;
    } else {
      return false;
    }
    // The count is checked after each field. "Daily,1" reaches 8 and fails, as do eight numbered
    // days, because a repeated day counts again.
    if (count > kDaysPerWeek) return false;
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return count >= 1;
}

bool is_ssid_class_text(MaybeText text, std::size_t max) {
  // text->size() is read only after check_charset accepts the text; the limit counts bytes.
  return check_charset("ssid", text) && text->size() <= max;
}

bool matches_pattern(MaybeText text, std::string_view pattern) {
  if (!text) return false;
  // Bytes outside 32-126 are rejected with a message before any compiling; a missing text fails
  // silently.
  if (!all_between(*text, 32, 126)) {
    platform::console("Not printable characters.");
    return false;
  }
  std::string pattern_text(pattern);
  // The pattern is compiled on every call, and Regex's destructor frees it on every return path.
  Regex re(pattern_text);
  if (re.status() != 0) {
    platform::console(re.error_text(re.status()) + ": pattern '" + pattern_text + "'");
    return false;
  }
  std::string subject(*text);
  std::array<regmatch_t, kPatternMatches> matches{};
  // Any non-zero result, including no match, is reported with regerror's text for that result.
  int result = regexec(re.get(), subject.c_str(), matches.size(), matches.data(), 0);
  if (result != 0) {
    platform::console(re.error_text(result) + ": pattern '" + pattern_text + "'");
    return false;
  }
  // A match over only part of the text is not enough. For "abc1" with [a-z]+, the match spans 0-3
  // while whole is 4, so the call fails without a message.
  auto whole = static_cast<regoff_t>(subject.size());
  return std::any_of(matches.begin(), matches.end(),
                     [=](const regmatch_t& m) { return m.rm_so == 0 && m.rm_eo == whole; });
}

bool is_wep_key(MaybeText text) {
  if (!text) return false;
  switch (text->size()) {
    // An empty key is accepted without any pattern check.
    case 0:
      return true;
    case kWepShortKey:
    case kWepLongKey:
      return matches_pattern(text, kWepTextPattern);
    case kWepShortHexKey:
    case kWepLongHexKey:
      return matches_pattern(text, kWepHexPattern);
    default:
      return false;
  }
}

}  // namespace orvik::core
