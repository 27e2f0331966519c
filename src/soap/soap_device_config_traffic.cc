/*
 * Serves the traffic meter and media server actions. Each setter reads its inputs from the call's
 * parsed items, checks them, writes configuration settings and starts a device program. Each
 * getter reads settings, or the traffic meter's statistics file, and builds a reply. The getter
 * and setter of the meter options share their setting names: set_traffic_meter_options writes
 * limit, mon_volumn_limit, restart_counter_time and traffic_restart_day, and
 * get_traffic_meter_options reads them back, splitting the stored "hour:minute" time and showing a
 * stored 31 as "last". Replies are named by call.service and call.action, so the handlers answer
 * under whatever names the dispatcher passes.
 */
#include "soap/soap_device_config_traffic.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "platform/paths.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"

namespace orvik::soap {
namespace {

// Both meter setters run this after their settings are stored.
constexpr std::string_view kTrafficMeterUpdate = "/sbin/traffic-meter-svc config_update >/dev/console";
constexpr std::string_view kMediaServerStart = "/sbin/media-svc start >/dev/console";
constexpr std::string_view kMediaServerProgram = "/usr/sbin/minidlna";
constexpr std::string_view kStatisticsFile = "/tmp/traffic_meter/traffic_statistics";

constexpr std::size_t kValueCut = 7;
constexpr std::size_t kRestartTimeMax = 15;
// The statistics file: five lines, each read up to this many characters.
constexpr std::size_t kStatisticsLineMax = 99;
// At most this many bytes of the statistics file are read, so lines past that point are never
// seen.
constexpr std::size_t kStatisticsFileMax = 4096;
// Each word of a statistics line is cut to this length before it is escaped.
constexpr std::size_t kStatisticMax = 31;
// Monthly limits of this length or longer must be exactly kUnlimitedVolume.
constexpr std::size_t kLongLimit = 7;
// For example "999999" passes as plain digits and "1000000" passes exactly, while "1234567" and
// "12a" are refused.
constexpr std::string_view kUnlimitedVolume = "1000000";
// Days 29, 30, 31 and "last" are all stored as this value.
constexpr std::string_view kLastDayStored = "31";

struct ControlOption {
  std::string_view code;  // `limit`
  std::string_view wire;
};
// The wire text must match exactly; the matching code is what the limit setting holds.
constexpr std::array<ControlOption, 3> kControlOptions{{
    {"0", "No Limit"},
    {"1", "Download only"},
    {"2", "Both directions"},
}};

// The five periods of the statistics file, in file order; week, month and
// last month report "upload/download" totals of their own form.
struct Period {
  std::string_view element;  // "NewToday" ...
  std::string_view volume_default;
};
// The defaults stand in for any line or word missing from the file.
constexpr std::array<Period, 5> kPeriods{{
    {"NewToday", "0.00"},
    {"NewYesterday", "0.00"},
    {"NewWeek", "0.00/0.00"},
    {"NewMonth", "0.00/0.00"},
    {"NewLastMonth", "0.00/0.00"},
}};
constexpr std::string_view kTimeDefault = "0:00";

std::optional<std::string_view> input(const SoapCall& call, std::string_view name) {
  return soap_item(name, *call.items);
}

void answer(SoapCall& call, int code) {
  soap_respond(call.out, soap_empty_reply(call.service, call.action, code));
}

bool all_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits only (the empty text reading as 0) and at most `max`.
bool is_small_number(std::string_view text, long max) {
  if (!all_digits(text)) return false;
  long value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    if (value > max) return false;
  }
  return true;
}

// The traffic meter settings as the app sends them, checked.
struct MeterOptions {
  std::string_view limit;
  std::string_view monthly;
  std::string time;
  std::string_view day;
};

// All five inputs must be present and valid, otherwise nullopt and nothing is stored.
std::optional<MeterOptions> meter_options(const SoapCall& call) {
  std::optional<std::string_view> option = input(call, "NewControlOption");
  std::optional<std::string_view> monthly = input(call, "NewMonthlyLimit");
  std::optional<std::string_view> hour = input(call, "RestartHour");
  std::optional<std::string_view> minute = input(call, "RestartMinute");
  std::optional<std::string_view> day = input(call, "RestartDay");
  if (!option || !monthly || !hour || !minute || !day) return std::nullopt;

  MeterOptions m;
  for (const ControlOption& row : kControlOptions)
    if (row.wire == *option) m.limit = row.code;
  if (m.limit.empty()) return std::nullopt;

  // A limit of seven or more characters must equal kUnlimitedVolume; a shorter one need only be
  // all digits, and that includes the empty text.
  if (monthly->size() >= kLongLimit ? *monthly != kUnlimitedVolume : !all_digits(*monthly))
    return std::nullopt;
  m.monthly = *monthly;

  constexpr long kHourMax = 23;
  constexpr long kMinuteMax = 59;
  if (!is_small_number(*hour, kHourMax) || !is_small_number(*minute, kMinuteMax)) return std::nullopt;
  // Hour and minute are joined verbatim, for example "7" and "05" give "7:05". Leading zeros are
  // kept, which is why the cut to kRestartTimeMax can matter.
  m.time = std::string(*hour) + ":" + std::string(*minute);
  if (m.time.size() > kRestartTimeMax) m.time.resize(kRestartTimeMax);

  constexpr long kDayMax = 28;
  // Other days must be 1 to 28, and leading zeros are allowed, so "07" is stored as "07". The
  // find_first_not_of test refuses "0" and "00".
  if (*day == "29" || *day == "30" || *day == "31" || *day == "last") {
    m.day = kLastDayStored;
  } else if (!day->empty() && is_small_number(*day, kDayMax) &&
             day->find_first_not_of('0') != std::string_view::npos) {
    m.day = *day;
  } else {
    return std::nullopt;
  }
  return m;
}

// The statistics file's lines, each cut to kStatisticsLineMax.
std::vector<std::string> statistics_lines() {
  std::vector<std::string> lines;
  std::string text = core::read_file_head(kStatisticsFile, kStatisticsFileMax).value_or("");
  std::size_t at = 0;
  while (at < text.size() && lines.size() < kPeriods.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, std::min(end - at, kStatisticsLineMax)));
    at = end + 1;
  }
  return lines;
}

// The words of a line, cut at blanks, tabs and line ends.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t\r\n", at)) != std::string_view::npos) {
    std::size_t end = line.find_first_of(" \t\r\n", at);
    if (end == std::string_view::npos) end = line.size();
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

}  // namespace

// Indent::tab shapes this reply's layout, as it does for the meter options reply.
void get_traffic_meter_enabled(SoapCall& call) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewTrafficMeterEnable", xml_escape(core::config_get("endis_traffic")),
                                   Indent::tab)
                             .finish(kCodeOk));
}

// A value that is not a switch answers invalid before anything is stored or run.
void enable_traffic_meter(SoapCall& call) {
  std::optional<char> on = switch_input(input(call, "NewTrafficMeterEnable"));
  if (!on) {
    answer(call, kCodeInvalid);
    return;
  }
  core::config_set("endis_traffic", std::string(1, *on));
  core::run_detached(kTrafficMeterUpdate);
  answer(call, kCodeOk);
}

// If the stored limit matches no code, NewControlOption goes out empty.
void get_traffic_meter_options(SoapCall& call) {
  std::string_view option;
  for (const ControlOption& row : kControlOptions)
    if (core::config_match("limit", row.code)) option = row.wire;
  const std::string monthly = core::config_get_cut("mon_volumn_limit", kValueCut);
  const std::string time = core::config_get_cut("restart_counter_time", kRestartTimeMax);
  const std::size_t colon = time.find(':');
  const std::string hour = time.substr(0, colon);
  // The time splits at its first colon. Text with no colon becomes the hour and leaves the minute
  // empty.
  const std::string minute = colon == std::string::npos ? "" : time.substr(colon + 1);
  std::string day = core::config_get_cut("traffic_restart_day", kValueCut);
  // Any of 29, 30, 31 or "last" sent to the setter comes back as "last".
  if (day == kLastDayStored) day = "last";
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewControlOption", option, Indent::tab)
                             .line("NewMonthlyLimit", xml_escape(monthly), Indent::tab)
                             .line("RestartHour", xml_escape(hour), Indent::tab)
                             .line("RestartMinute", xml_escape(minute), Indent::tab)
                             .line("RestartDay", xml_escape(day), Indent::tab)
                             .finish(kCodeOk));
}

// Every check is done in meter_options before the first config_set.
void set_traffic_meter_options(SoapCall& call) {
  std::optional<MeterOptions> m = meter_options(call);
  if (!m) {
    answer(call, kCodeInvalid);
    return;
  }
  // Any limit but "0" turns on both traffic_block_all and traffic_led.
  const std::string_view on = m->limit == "0" ? "0" : "1";
  core::config_set("limit", m->limit);
  core::config_set("traffic_block_all", on);
  core::config_set("traffic_led", on);
  core::config_set("mon_volumn_limit", m->monthly);
  core::config_set("restart_counter_time", m->time);
  core::config_set("traffic_restart_day", m->day);
  core::run_detached(kTrafficMeterUpdate);
  answer(call, kCodeOk);
}

// Line p of the file feeds period p, and word 0 is its label. For example "Today 1:23 4.56 7.89"
// gives ConnectionTime "1:23", Upload "4.56" and Download "7.89". Missing lines or words give the
// period's defaults.
void get_traffic_meter_statistics(SoapCall& call) {
  const std::vector<std::string> lines = statistics_lines();
  SoapReply reply(call.service, call.action);
  for (std::size_t p = 0; p < kPeriods.size(); ++p) {
    std::vector<std::string_view> w = p < lines.size() ? words(lines[p]) : std::vector<std::string_view>{};
    // w[0] is the period's label.
    auto value = [&](std::size_t i, std::string_view fallback) {
      return xml_escape(i < w.size() ? w[i].substr(0, kStatisticMax) : fallback);
    };
    const std::string element(kPeriods[p].element);
    reply.line(element + "ConnectionTime", value(1, kTimeDefault))
        .line(element + "Upload", value(2, kPeriods[p].volume_default))
        .line(element + "Download", value(3, kPeriods[p].volume_default));
  }
  soap_respond(call.out, reply.finish(kCodeOk));
}

// Reports 1 exactly when the media server program's file exists.
void is_dlna_supported(SoapCall& call) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewDLNASupported", platform::exists(kMediaServerProgram) ? 1 : 0)
                             .finish(kCodeOk));
}

void is_dlna_enabled(SoapCall& call) {
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewDLNAEnabled", xml_escape(core::config_get("upnp_enableMedia")))
                             .finish(kCodeOk));
}

void set_dlna_status(SoapCall& call) {
  std::optional<char> on = switch_input(input(call, "NewDLNAStatus"));
  if (!on) {
    answer(call, kCodeInvalid);
    return;
  }
  // "0" is stored only for '0'; any other accepted switch value is stored as "1". The media server
  // start command runs in both cases.
  core::config_set("upnp_enableMedia", *on == '0' ? "0" : "1");
  core::run_detached(kMediaServerStart);
  answer(call, kCodeOk);
}

}  // namespace orvik::soap
