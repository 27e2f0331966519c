// The app's "wireless off" periods: records of the radios' schedule lists
// ("<start slot>-<end slot>-<days>", half-hour slots from midnight).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::soap {

// "H:M" (at most 11 characters, hour 0-23, minutes 0-59) as a half-hour
// slot: twice the hour, plus one when the minutes are above 30.
std::optional<int> half_hour_slot(std::optional<std::string_view> time);

// The record of one period: all days "S-E-Daily", otherwise the numbers of
// the days set (Sunday 0 to Saturday 6) joined by commas. Every switch must
// be the decimal 0 or 1 and at least one day set; nullopt otherwise.
std::optional<std::string> schedule_record(std::optional<std::string_view> start, std::optional<std::string_view> end,
                                           std::optional<std::string_view> all_days,
                                           const std::array<std::optional<std::string_view>, 7>& days);

}  // namespace orvik::soap
