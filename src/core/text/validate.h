// Validators of form and SOAP input. Every settings handler uses these, so a
// value accepted by one page is accepted by all. Each returns true to accept;
// a missing text is rejected unless stated. Messages are console lines.
#pragma once

#include <string_view>

#include "core/text/charset.h"
#include "core/text/maybe_text.h"

namespace orvik::core {

// A non-empty text of characters 32-126.
bool is_printable_ascii(MaybeText text);

// Exactly "0" or "1"; otherwise "Invalid bool value:%s".
bool is_bool_text(MaybeText text);
// "0" or "1", silently.
bool is_zero_or_one(MaybeText text);
// Missing, empty, "0" or "1".
bool is_empty_or_zero_or_one(MaybeText text);
// "no" or "test".
bool is_no_or_test(MaybeText text);
// "TCP/UDP", "TCP" or "UDP".
bool is_protocol_name(MaybeText text);

// Longest text is_short_text accepts.
inline constexpr std::size_t kShortTextMax = 64;
// At most kShortTextMax characters, each 32 or above and below 128; empty
// accepted.
bool is_short_text(MaybeText text);

// length >= min and (length <= max or max <= 0); a missing text passes only
// when min is 0.
bool text_length_ok(MaybeText text, int min, int max);
// text_length_ok and every character 32-126.
bool is_printable_text(MaybeText text, int min, int max);
// text_length_ok and every character 33-126.
bool is_graphic_text(MaybeText text, int min, int max);

// An optional '-', then digits with at most one '.' that is not first; the
// integer part before the '.' must lie in [min, max]. With the day-of-month
// range (1, 28), 31 ("last day") is accepted too.
bool is_number_in_range(MaybeText text, long long min, long long max);
// An optional '-' and digits only (not "" or "-"), its value in [min, max].
bool is_integer_in_range(MaybeText text, long long min, long long max);

// Note the sense: 0 when the text is a non-empty run of digits, -1 otherwise.
inline constexpr int kAllDigits = 0;
inline constexpr int kNotAllDigits = -1;
int is_all_digits(MaybeText text);

// Schedule "start-end-days": start and end 0-47 (half hours), days a
// comma-separated list of "Daily" (all seven) or 0-6, 1 to 7 days in all.
bool is_schedule_text(MaybeText text);

// check_charset("ssid") and at most `max` characters.
bool is_ssid_class_text(MaybeText text, std::size_t max);

// Every character 32-126 (else "Not printable characters.") and the extended
// regular expression matches the whole text (else "<error>: pattern '<pattern>'",
// also when the pattern does not compile).
bool matches_pattern(MaybeText text, std::string_view pattern);

// Empty; 5 or 13 printable characters; or 10 or 26 hexadecimal digits.
bool is_wep_key(MaybeText text);

}  // namespace orvik::core
