/*
 * Turns the app's "wireless off" period elements into records of a radio's schedule list, and
 * adds, removes or clears those records. The handlers read the call's items and change
 * band.schedule_list through the list functions. Only on success do they mark a wireless restart
 * before answering; refused input answers invalid without a restart.
 */
#include "soap/soap_wlan_schedule.h"

#include <charconv>
#include <string>

#include "apply/lists/list_records.h"
#include "soap/soap_response.h"
#include "soap/soap_transaction.h"
#include "soap/soap_wlan_services.h"

namespace orvik::soap {
namespace {

constexpr std::size_t kTimeTextMax = 11;
constexpr int kHourMax = 23;
constexpr int kMinuteMax = 59;
// Minutes strictly above 30 round up, so 10:30 is slot 20 and 10:31 is slot 21.
constexpr int kRoundUpAfterMinute = 30;

constexpr std::array<std::string_view, 7> kDayElements{
    "NewPeriodWeekDaySunday",   "NewPeriodWeekDayMonday", "NewPeriodWeekDayTuesday",  "NewPeriodWeekDayWednesday",
    "NewPeriodWeekDayThursday", "NewPeriodWeekDayFriday", "NewPeriodWeekDaySaturday",
};

// Digits only, at most `max`.
std::optional<int> small_number(std::string_view text, int max) {
  int n = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, n);
  // The ptr and '-' checks refuse what from_chars alone would take: a digit prefix such as "3x",
  // or a sign as in "-0".
  if (text.empty() || text[0] == '-' || ec != std::errc() || ptr != end || n > max) return std::nullopt;
  return n;
}

}  // namespace

std::optional<int> half_hour_slot(std::optional<std::string_view> time) {
  if (!time || time->size() > kTimeTextMax) return std::nullopt;
  const std::size_t colon = time->find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<int> hour = small_number(time->substr(0, colon), kHourMax);
  const std::optional<int> minute = small_number(time->substr(colon + 1), kMinuteMax);
  if (!hour || !minute) return std::nullopt;
  return 2 * *hour + (*minute > kRoundUpAfterMinute ? 1 : 0);
}

std::optional<std::string> schedule_record(std::optional<std::string_view> start, std::optional<std::string_view> end,
                                           std::optional<std::string_view> all_days,
                                           const std::array<std::optional<std::string_view>, 7>& days) {
  const std::optional<int> from = half_hour_slot(start);
  const std::optional<int> to = half_hour_slot(end);
  const std::optional<std::string_view> all = decimal_bit(all_days);
  // If any one of the three is unreadable, the whole period is refused. The day switches are read
  // only when all days is "0".
  if (!from || !to || !all) return std::nullopt;
  std::string record = std::to_string(*from) + "-" + std::to_string(*to) + "-";
  if (*all == "1") return record + "Daily";
  std::string list;
  for (std::size_t day = 0; day < days.size(); ++day) {
    const std::optional<std::string_view> set = decimal_bit(days[day]);
    if (!set) return std::nullopt;
    if (*set == "0") continue;
    if (!list.empty()) list += ',';
    list += std::to_string(day);
  }
  // With no day set, the period is refused rather than stored with an empty day list.
  if (list.empty()) return std::nullopt;
  return record + list;
}

void set_off_period(SoapCall& call, const WlanBand& band) {
  const SoapItems& items = *call.items;
  std::array<std::optional<std::string_view>, 7> days;
  for (std::size_t i = 0; i < days.size(); ++i) days[i] = soap_item(kDayElements[i], items);
  const std::optional<std::string> record =
      schedule_record(soap_item("NewPeriodStartTime", items), soap_item("NewPeriodEndTime", items),
                      soap_item("NewPeriodWeekDayAll", items), days);
  // A negative result from list_append also answers invalid, and no restart is marked.
  if (!record || apply::list_append(band.schedule_list, *record) < 0) return answer_code(call, kCodeInvalid);
  soap_mark_restart(kRestartWireless);
  answer_code(call, kCodeOk);
}

void delete_off_period(SoapCall& call, const WlanBand& band) {
  const std::optional<int> row = apply::row_number(soap_item("NewIndex", *call.items));
  // A missing index, or a row not in the list, answers invalid before anything is removed.
  if (!row || !apply::rows_in_list(band.schedule_list, *row)) return answer_code(call, kCodeInvalid);
  apply::list_remove(band.schedule_list, *row, 1);
  soap_mark_restart(kRestartWireless);
  answer_code(call, kCodeOk);
}

// Reads no elements, so it always clears the list and answers OK.
void delete_off_periods(SoapCall& call, const WlanBand& band) {
  apply::list_clear(band.schedule_list);
  soap_mark_restart(kRestartWireless);
  answer_code(call, kCodeOk);
}

}  // namespace orvik::soap
