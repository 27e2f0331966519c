/*
 * Table-driven tests of the validators. Each row names a check, an input and the expected answer,
 * and a failing row prints the name and the text, with <missing> for an absent one. Tests on the
 * TextSandbox fixture also read back the console under the sandbox root and compare its lines;
 * take_console empties the console each time. Plain TEST cases check only the answers. Boundary
 * rows sit on each limit and one past it.
 */
#include "core/text/validate.h"

#include "core/text/charset.h"
#include "core/text/text_test_sandbox.h"

namespace orvik::core {
namespace {

using Validators = testing::TextSandbox;
using Lines = std::vector<std::string>;

// An absent input, which several validators treat differently from an empty text.
const MaybeText kMissing = std::nullopt;

// check_charset takes the class name first. An unknown class rejects even an empty text, while
// "num" accepts an empty text and rejects a missing one.
TEST(CheckCharset, Classes) {
  struct Row {
    const char* kind;
    MaybeText text;
    bool accepted;
  };
  // Each class gets an accepted text that uses its less usual characters and rejected texts with
  // one forbidden character each. The NUL row builds a three-byte string_view, so the bytes after
  // the NUL are not lost as they would be in a C string.
  const Row rows[] = {
      {"apname", "My App 1.0 <beta>", true},
      {"apname", "it's", false},
      {"apname", "a\"b", false},
      {"apname", "a\\b", false},
      {"ipaddr", "192.168.1.1", true},
      {"ipaddr", "192.168.1.1/24", false},
      {"ssid", "Net_5G!~", true},
      {"ssid", "my net", false},
      {"ssid", "caf\xc3\xa9", false},
      {"ssid", "\x7f", true},
      {"ssid", "a\tb", false},
      {"wep", "0123456789abcdefABCDEF", true},
      {"wep", "0123g", false},
      {"num-", "01234567", true},
      {"num-", "8", false},
      {"num", "0123456789", true},
      {"num", "-1", false},
      {"wps_pin", "1234 5678-9", true},
      {"wps_pin", "1234+", false},
      {"num_letter", "abcXYZ019", true},
      {"num_letter", "a-b", false},
      {"hostname", "my-router1", true},
      {"hostname", "my.router", false},
      {"deviceName", "Kitchen-TV", true},
      {"deviceName", "Kitchen TV", false},
      {"ddns_hostname", "home.example-1.net", true},
      {"ddns_hostname", "home_example.net", false},
      {"mac", "00:11-22AaFf", true},
      {"mac", "00:11:22:33:44:5G", false},
      {"colon_num", "1.2", true},
      {"colon_num", "1:2", false},
      {"folderPath", "Photos 2024 (old)\\x", true},
      {"folderPath", "a/b", false},
      {"folderPath", "a|b", false},
      {"shareName", "Music", true},
      {"shareName", "a:b", false},
      {"shareName", "a]b", false},
      {"shareName", "a\\b", false},
      {"mediaServerName", "Media: Home", true},
      {"mediaServerName", "a]b", false},
      {"mediaServerName", "a?b", false},
      // Backspace only in the classes that take it.
      {"num", "12\b3", true},
      {"hostname", "host\b", true},
      {"ssid", "ab\bc", false},
      // Empty, missing, unknown kind, NUL.
      {"num", "", true},
      {"num", kMissing, false},
      {"nosuchkind", "", false},
      {"nosuchkind", "abc", false},
      {"apname", std::string_view("a\0b", 3), false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(check_charset(row.kind, row.text), row.accepted)
        << row.kind << " '" << row.text.value_or("<missing>") << "'";
  }
}

// Checks that take only the text. All of them must stay silent, which the final console comparison
// confirms.
TEST_F(Validators, SimpleTexts) {
  struct Row {
    const char* name;
    bool (*check)(MaybeText);
    MaybeText text;
    bool accepted;
  };
  // 64 is kShortTextMax, so len64 is the last accepted length and len65 the first rejected one.
  const std::string len64(64, 'x');
  const std::string len65(65, 'x');
  // The schedule rows cover each dash field at 47 and at 48, a day above 6, more than seven days
  // through a repeat or through "Daily" plus another day, empty day fields, and the case of
  // "Daily".
  const Row rows[] = {
      {"is_printable_ascii", is_printable_ascii, " ~", true},
      {"is_printable_ascii", is_printable_ascii, "", false},
      {"is_printable_ascii", is_printable_ascii, "a\x7f", false},
      {"is_printable_ascii", is_printable_ascii, kMissing, false},
      {"is_zero_or_one", is_zero_or_one, "1", true},
      {"is_zero_or_one", is_zero_or_one, "01", false},
      {"is_zero_or_one", is_zero_or_one, "", false},
      {"is_zero_or_one", is_zero_or_one, kMissing, false},
      {"is_empty_or_zero_or_one", is_empty_or_zero_or_one, kMissing, true},
      {"is_empty_or_zero_or_one", is_empty_or_zero_or_one, "", true},
      {"is_empty_or_zero_or_one", is_empty_or_zero_or_one, "0", true},
      {"is_empty_or_zero_or_one", is_empty_or_zero_or_one, "2", false},
      {"is_no_or_test", is_no_or_test, "test", true},
      {"is_no_or_test", is_no_or_test, "no", true},
      {"is_no_or_test", is_no_or_test, "yes", false},
      {"is_protocol_name", is_protocol_name, "TCP/UDP", true},
      {"is_protocol_name", is_protocol_name, "UDP", true},
      {"is_protocol_name", is_protocol_name, "tcp", false},
      {"is_protocol_name", is_protocol_name, "UDP/TCP", false},
      {"is_short_text", is_short_text, len64, true},
      {"is_short_text", is_short_text, len65, false},
      {"is_short_text", is_short_text, "", true},
      {"is_short_text", is_short_text, "del\x7f", true},
      {"is_short_text", is_short_text, "caf\xc3\xa9", false},
      {"is_short_text", is_short_text, "tab\t", false},
      {"is_short_text", is_short_text, kMissing, false},
      {"is_schedule_text", is_schedule_text, "0-47-Daily", true},
      {"is_schedule_text", is_schedule_text, "10-20-1,3,5", true},
      {"is_schedule_text", is_schedule_text, "0-47-0,1,2,3,4,5,6", true},
      {"is_schedule_text", is_schedule_text, "0-47-0,1,2,3,4,5,6,0", false},
      {"is_schedule_text", is_schedule_text, "0-47-Daily,1", false},
      {"is_schedule_text", is_schedule_text, "0-48-1", false},
      {"is_schedule_text", is_schedule_text, "48-0-1", false},
      {"is_schedule_text", is_schedule_text, "0-47-7", false},
      {"is_schedule_text", is_schedule_text, "0-47-", false},
      {"is_schedule_text", is_schedule_text, "0-47-1,,2", false},
      {"is_schedule_text", is_schedule_text, "0-47-daily", false},
      {"is_schedule_text", is_schedule_text, "0-47", false},
      {"is_schedule_text", is_schedule_text, "a-b-1", false},
      {"is_schedule_text", is_schedule_text, kMissing, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.check(row.text), row.accepted)
        << row.name << " '" << row.text.value_or("<missing>") << "'";
  }
  // None of these checks may write a console line, even when it rejects.
  EXPECT_EQ(take_console(), Lines{});
}

// Each rejected present text gives exactly one console line naming it; the missing text gives
// none.
TEST_F(Validators, BoolTextNamesTheRejectedValue) {
  EXPECT_TRUE(is_bool_text("0"));
  EXPECT_TRUE(is_bool_text("1"));
  EXPECT_EQ(take_console(), Lines{});
  EXPECT_FALSE(is_bool_text("true"));
  EXPECT_FALSE(is_bool_text(""));
  // The newline is expected back as '?', so the rejected value stays on one console line and
  // cannot start a line of its own.
  EXPECT_FALSE(is_bool_text("1\nforged line"));
  EXPECT_FALSE(is_bool_text(kMissing));
  // Three lines for four rejections: the empty text prints the bare prefix, and kMissing prints
  // nothing.
  EXPECT_EQ(take_console(), (Lines{"Invalid bool value:true", "Invalid bool value:",
                                   "Invalid bool value:1?forged line"}));
}

// A max of 0 or below means no upper limit, and a missing text passes only with min 0, for the
// character checks as well.
TEST(TextLength, LengthAndCharacters) {
  struct Row {
    const char* name;
    bool (*check)(MaybeText, int, int);
    MaybeText text;
    int min, max;
    bool accepted;
  };
  // 30 and 31 characters sit on, and just past, the max of 30 used below.
  const std::string len30(30, 'n');
  const std::string len31(31, 'n');
  const Row rows[] = {
      {"text_length_ok", text_length_ok, kMissing, 0, 5, true},
      {"text_length_ok", text_length_ok, kMissing, 1, 5, false},
      {"text_length_ok", text_length_ok, "abc", 1, 3, true},
      {"text_length_ok", text_length_ok, "abcd", 1, 3, false},
      {"text_length_ok", text_length_ok, "abcd", 1, 0, true},
      {"text_length_ok", text_length_ok, "abcd", 0, -1, true},
      {"text_length_ok", text_length_ok, "", 1, 0, false},
      {"is_printable_text", is_printable_text, len30, 1, 30, true},
      {"is_printable_text", is_printable_text, len31, 1, 30, false},
      {"is_printable_text", is_printable_text, "a b~", 1, 30, true},
      {"is_printable_text", is_printable_text, "a\tb", 1, 30, false},
      {"is_printable_text", is_printable_text, "caf\xc3\xa9", 1, 30, false},
      {"is_printable_text", is_printable_text, "", 1, 32, false},
      {"is_printable_text", is_printable_text, "", 0, 64, true},
      {"is_printable_text", is_printable_text, kMissing, 0, 1024, true},
      {"is_printable_text", is_printable_text, kMissing, 1, 20, false},
      {"is_graphic_text", is_graphic_text, "user@isp!", 1, 60, true},
      {"is_graphic_text", is_graphic_text, "user name", 1, 60, false},
      {"is_graphic_text", is_graphic_text, "", 1, 60, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.check(row.text, row.min, row.max), row.accepted)
        << row.name << " '" << row.text.value_or("<missing>") << "' " << row.min << ","
        << row.max;
  }
}

// is_number_in_range checks the integer part of an optional decimal, while is_integer_in_range
// accepts digits only.
TEST(Numbers, InRange) {
  struct Row {
    const char* name;
    bool (*check)(MaybeText, long long, long long);
    MaybeText text;
    long long min, max;
    bool accepted;
  };
  // Rows include leading zeros ("007" is 7) and a fraction ignored for the range ("1.9" in [1,
  // 1]). Others cover forms the digit checks reject (" 1", "+1", ".5"), the int limit and one past
  // it, a value that overflows long long, and the day-of-month exception, which holds only for the
  // exact range (1, 28).
  const Row rows[] = {
      {"number", is_number_in_range, "5", 0, 32, true},
      {"number", is_number_in_range, "32", 0, 32, true},
      {"number", is_number_in_range, "33", 0, 32, false},
      {"number", is_number_in_range, "-1", 0, 32, false},
      {"number", is_number_in_range, "-1", -5, 5, true},
      {"number", is_number_in_range, "007", 0, 7, true},
      {"number", is_number_in_range, "1.9", 1, 1, true},
      {"number", is_number_in_range, "5.", 1, 5, true},
      {"number", is_number_in_range, ".5", 0, 5, false},
      {"number", is_number_in_range, "-.5", -1, 5, false},
      {"number", is_number_in_range, "1.2.3", 0, 5, false},
      {"number", is_number_in_range, "", 0, 5, false},
      {"number", is_number_in_range, "-", 0, 5, false},
      {"number", is_number_in_range, "1a", 0, 5, false},
      {"number", is_number_in_range, " 1", 0, 5, false},
      {"number", is_number_in_range, "+1", 0, 5, false},
      {"number", is_number_in_range, "2147483647", 0, 2147483647, true},
      {"number", is_number_in_range, "2147483648", 0, 2147483647, false},
      {"number", is_number_in_range, "99999999999999999999999", 0, 2147483647, false},
      {"number", is_number_in_range, kMissing, 0, 5, false},
      // Day of month: 1-28, or 31 for the last day.
      {"number", is_number_in_range, "28", 1, 28, true},
      {"number", is_number_in_range, "29", 1, 28, false},
      {"number", is_number_in_range, "30", 1, 28, false},
      {"number", is_number_in_range, "31", 1, 28, true},
      {"number", is_number_in_range, "32", 1, 28, false},
      {"number", is_number_in_range, "31", 1, 30, false},
      {"integer", is_integer_in_range, "-3", -5, 5, true},
      {"integer", is_integer_in_range, "12", 1, 12, true},
      {"integer", is_integer_in_range, "13", 1, 12, false},
      {"integer", is_integer_in_range, "3.0", 0, 5, false},
      {"integer", is_integer_in_range, "-", -5, 5, false},
      {"integer", is_integer_in_range, "", 0, 5, false},
      {"integer", is_integer_in_range, "1-", 0, 5, false},
      {"integer", is_integer_in_range, "99999999999999999999999", 0, 2147483647, false},
      {"integer", is_integer_in_range, kMissing, 0, 5, false},
  };
  // min and max are printed too, because the same text is tried against several ranges.
  for (const Row& row : rows) {
    EXPECT_EQ(row.check(row.text, row.min, row.max), row.accepted)
        << row.name << " '" << row.text.value_or("<missing>") << "' " << row.min << ","
        << row.max;
  }
}

// Here yes is zero: the constants are pinned to 0 and -1, so callers that compare the result with
// those numbers keep their meaning.
TEST(Numbers, AllDigitsAnswersZeroForYes) {
  EXPECT_EQ(is_all_digits("0123"), kAllDigits);
  EXPECT_EQ(is_all_digits(""), kNotAllDigits);
  EXPECT_EQ(is_all_digits("12a"), kNotAllDigits);
  // A sign is not a digit, so "-1" is rejected.
  EXPECT_EQ(is_all_digits("-1"), kNotAllDigits);
  EXPECT_EQ(is_all_digits(kMissing), kNotAllDigits);
  EXPECT_EQ(kAllDigits, 0);
  EXPECT_EQ(kNotAllDigits, -1);
}

// Combines the "ssid" class, which rejects spaces, with a byte limit: 63 passes and 64 fails
// against a max of 63, and an empty text is accepted.
TEST(SsidClass, CharsetAndLength) {
  EXPECT_TRUE(is_ssid_class_text("MyNet", 20));
  EXPECT_TRUE(is_ssid_class_text("", 10));
  EXPECT_TRUE(is_ssid_class_text(std::string(63, 'x'), 63));
  EXPECT_FALSE(is_ssid_class_text(std::string(64, 'x'), 63));
  EXPECT_FALSE(is_ssid_class_text("My Net", 20));
  EXPECT_FALSE(is_ssid_class_text(kMissing, 20));
}

// Each row's console is read right after its call, so every message is tied to the input that
// caused it.
TEST_F(Validators, PatternMatchesTheWholeText) {
  // An anchored pattern; a failure message quotes it verbatim.
  constexpr std::string_view kDeviceName = "^[a-zA-Z]+[a-zA-Z0-9_-]{1,15}$";
  struct Row {
    MaybeText text;
    std::string_view pattern;
    bool accepted;
    Lines console;
  };
  // The line expected for a failed regexec is regerror's text followed by the quoted pattern.
  // "abc1" fails without a line because regexec does find "abc", and only the whole-text check
  // rejects it. "" matches "^$" with a span of 0-0 against a length of 0.
  const Row rows[] = {
      {"router_1", kDeviceName, true, {}},
      {"1router", kDeviceName, false, {"No match: pattern '^[a-zA-Z]+[a-zA-Z0-9_-]{1,15}$'"}},
      {"a\tb", kDeviceName, false, {"Not printable characters."}},
      {"caf\xc3\xa9", kDeviceName, false, {"Not printable characters."}},
      // A match that is only part of the text does not count.
      {"abc1", "[a-z]+", false, {}},
      {"abc", "[a-z]+", true, {}},
      {"", "^$", true, {}},
      {kMissing, "[a-z]+", false, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(matches_pattern(row.text, row.pattern), row.accepted)
        << "'" << row.text.value_or("<missing>") << "' ~ " << row.pattern;
    EXPECT_EQ(take_console(), row.console) << row.text.value_or("<missing>");
  }
}

// Only the suffix is fixed, and the line must be longer than it, so any non-empty regerror text
// for the compile failure passes.
TEST_F(Validators, PatternThatDoesNotCompileIsReported) {
  EXPECT_FALSE(matches_pattern("abc", "[a-"));
  Lines console = take_console();
  ASSERT_EQ(console.size(), 1u);
  EXPECT_TRUE(console[0].ends_with(": pattern '[a-'")) << console[0];
  EXPECT_GT(console[0].size(), std::string_view(": pattern '[a-'").size());
}

// The length picks the check: 5 or 13 printable characters, 10 or 26 hex digits, empty accepted,
// and any other length rejected silently.
TEST_F(Validators, WepKeys) {
  struct Row {
    MaybeText text;
    bool accepted;
    Lines console;
  };
  // "012345678g" has only nine hex digits in a row, so regexec fails and reports it. The
  // 26-character key ending in 'g' still holds 25 hex digits, so regexec succeeds and only the
  // whole-text check rejects it, silently. "abcd\x01" has a WEP length but fails the printable
  // check first.
  const Row rows[] = {
      {"", true, {}},
      {"abcde", true, {}},
      {"ab de", true, {}},
      {"abcdefghijklm", true, {}},
      {"0123456789", true, {}},
      {"0123456789abcdefABCDEF0123", true, {}},
      {"abcdefghijk", false, {}},
      {"abcd", false, {}},
      {"012345678g", false, {"No match: pattern '[0-9a-fA-F]{10,26}'"}},
      {"0123456789012345678901234g", false, {}},
      {"abcd\x01", false, {"Not printable characters."}},
      {kMissing, false, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(is_wep_key(row.text), row.accepted) << row.text.value_or("<missing>");
    EXPECT_EQ(take_console(), row.console) << row.text.value_or("<missing>");
  }
}

}  // namespace
}  // namespace orvik::core
