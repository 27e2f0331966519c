// Time zone, interface language, DNS interception and the terms the app's
// user agreed to.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/validate.h"
#include "soap/soap_device_config.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"
#include "soap/soap_transaction.h"
#include "maint/language_online.h"
#include "template/strings/language_change.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "DeviceConfig";
// short_value cuts a setting to this many characters before escaping it.
constexpr std::size_t kShortValueMax = 7;
constexpr std::size_t kTimeZoneMax = 15;

struct Language {
  std::string_view code;
  std::string_view region;  // as GUI_Region stores it
};

// The app's language codes and the regions of the interface.
constexpr std::array<Language, 24> kLanguages{{
    {"CHS", "Chinese"},   {"CHT", "Traditional-Chinese"}, {"CSY", "Czech"},     {"DAN", "Danish"},
    {"DEU", "German"},    {"ELL", "Greek"},               {"ENU", "English"},   {"ESP", "Spanish"},
    {"FIN", "Finnish"},   {"FRA", "French"},              {"HUN", "Hungarian"}, {"ITA", "Italian"},
    {"JPN", "Japanese"},  {"KOR", "Korean"},              {"NLD", "Dutch"},     {"NOR", "Norwegian"},
    {"PLK", "Polish"},    {"PTB", "Portuguese"},          {"ROM", "Romanian"},  {"RUS", "Russian"},
    {"SKY", "Slovak"},    {"SLV", "Slovenian"},           {"SVE", "Swedish"},   {"TRK", "Turkish"},
}};
// get_gui_language sends this text verbatim as SupportLanguages; set_gui_language looks codes up
// in kLanguages instead.
constexpr std::string_view kSupportedLanguages =
    "CHS,CHT,CSY,DAN,DEU,ELL,ENU,ESP,FIN,FRA,HUN,ITA,JPN,KOR,NLD,NOR,PLK,PTB,ROM,RUS,SKY,SLV,SVE";

// These half-hour offsets are accepted only as these exact strings.
constexpr std::array<std::string_view, 3> kHalfHourZones{"-3:30", "+5:30", "+9:30"};

// Accepts "0", the three half-hour zones, or a sign followed by 1 to 9 or by 10 to 12. For example
// "+12" and "-7" pass, while "+13", "+0", "-05" and "5" are refused.
bool is_wire_time_zone(std::string_view wire) {
  if (wire == "0") return true;
  for (std::string_view zone : kHalfHourZones)
    if (wire == zone) return true;
  if (wire.size() < 2 || (wire[0] != '+' && wire[0] != '-')) return false;
  const std::string_view digits = wire.substr(1);
  if (digits.size() == 1) return digits[0] >= '1' && digits[0] <= '9';
  // Two digits must read 10, 11 or 12, so a leading zero such as "+07" is refused.
  return digits.size() == 2 && digits[0] == '1' && digits[1] >= '0' && digits[1] <= '2';
}

std::string short_value(std::string_view key) { return xml_escape(core::config_get_cut(key, kShortValueMax)); }

}  // namespace

// The stored form carries the opposite sign to the wire form, for example "GMT-8" gives "+8" and
// "GMT+5" gives "-5". Text without the GMT prefix, an empty offset and the zero offsets all give
// "0".
std::string time_zone_wire(std::string_view stored) {
  if (!stored.starts_with("GMT")) return "0";
  std::string_view offset = stored.substr(3);
  if (offset.empty() || offset == "-0" || offset == "+0" || offset == "0") return "0";
  if (offset[0] == '-') return "+" + std::string(offset.substr(1));
  if (offset[0] == '+') return "-" + std::string(offset.substr(1));
  // An offset with no sign counts as positive, so "GMT5" gives "-5".
  return "-" + std::string(offset);
}

// Inverse of time_zone_wire: "+8" gives "GMT-8", "-3:30" gives "GMT+3:30" and "0" gives "GMT-0".
// An input that is not a wire zone gives "", which set_time_zone takes as a refusal.
std::string time_zone_stored(std::string_view wire) {
  if (!is_wire_time_zone(wire)) return "";
  if (wire == "0") return "GMT-0";
  std::string stored = "GMT";
  stored += wire[0] == '+' ? '-' : '+';
  stored += wire.substr(1);
  return stored.substr(0, kTimeZoneMax);
}

// BlankState reports the DNS interception switch that set_enable writes. The time zone goes out in
// wire form.
void get_info(SoapCall& call) {
  soap_respond(call.out, SoapReply(kService, "GetInfo")
                             .line("BlankState", short_value("dns_hijack"))
                             .line("NewBlockSiteEnable", short_value("block_skeyword"))
                             .line("NewBlockSiteName", xml_escape(keyword_list_wire(core::config_get("block_KeyWord_DomainList"))))
                             .line("NewTimeZone", xml_escape(time_zone_wire(core::config_get("time_zone"))))
                             .line("NewDaylightSaving", short_value("ntpadjust"))
                             .finish(kCodeOk));
}

// Unlike get_info, this sends the daylight-saving setting escaped in full rather than cut to seven
// characters.
void get_time_zone_info(SoapCall& call) {
  soap_respond(call.out, SoapReply(kService, "GetTimeZoneInfo")
                             .line("NewTimeZone", xml_escape(time_zone_wire(core::config_get("time_zone"))))
                             .line("NewDaylightSaving", xml_escape(core::config_get("ntpadjust")))
                             .finish(kCodeOk));
}

// Both inputs are checked before anything is stored, so a refused call leaves all three settings
// as they were.
void set_time_zone(SoapCall& call) {
  const std::optional<std::string_view> zone = soap_item("NewTimeZone", *call.items);
  const std::optional<char> daylight = switch_input(soap_item("NewDaylightSaving", *call.items));
  const std::string stored = zone ? time_zone_stored(*zone) : "";
  // A missing zone, a zone that time_zone_stored rejects, or a daylight input that is not a switch
  // all answer invalid.
  if (stored.empty() || !daylight)
    return soap_respond(call.out, soap_empty_reply(kService, "SetTimeZone", kCodeInvalid, Opening::wide));
  // The same stored zone text goes into both time_zone and ntpserver_select.
  core::config_set("time_zone", stored);
  core::config_set("ntpserver_select", stored);
  core::config_set("ntpadjust", std::string(1, *daylight));
  soap_respond(call.out, soap_empty_reply(kService, "SetTimeZone", kCodeOk, Opening::wide));
}

// Maps the stored region back to its code; the first matching row wins. A region that no row
// lists, including an unset one, answers ENU.
void get_gui_language(SoapCall& call) {
  std::string_view code = "ENU";
  const std::string_view region = core::config_get("GUI_Region");
  for (const Language& language : kLanguages)
    if (language.region == region) {
      code = language.code;
      break;
    }
  soap_respond(call.out, SoapReply(kService, "GetGUILanguage")
                             .line("GUILanguage", code)
                             .line("SupportLanguages", kSupportedLanguages)
                             .finish(kCodeOk));
}

// A code must be three characters. A three-character code that kLanguages lacks answers
// kCodeNotDone and writes nothing. A known code writes its region to New_Language first, and the
// result of change_language then decides between OK and kCodeNotDone.
void set_gui_language(SoapCall& call) {
  // The element keeps the name the app has always been sent.
  constexpr std::string_view kElement = "SetGUILanuage";
  const std::optional<std::string_view> code = soap_item("GUILanguage", *call.items);
  if (!code || code->size() != 3)
    return soap_respond(call.out, soap_empty_reply(kService, kElement, kCodeInvalid, Opening::wide));
  int result = kCodeNotDone;
  for (const Language& language : kLanguages) {
    if (language.code != *code) continue;
    core::config_set("New_Language", language.region);
    if (template_::change_language(maint::language_table_work())) result = kCodeOk;
    break;
  }
  soap_respond(call.out, soap_empty_reply(kService, kElement, result, Opening::wide));
}

// Stores the switch, then starts dns-intercept in the background; this reply is built without
// Opening::wide, unlike SetTimeZone's.
void set_enable(SoapCall& call) {
  const std::optional<char> enable = switch_input(soap_item("NewEnable", *call.items));
  if (!enable) return soap_respond(call.out, soap_empty_reply(kService, "SetEnable", kCodeInvalid));
  core::config_set("dns_hijack", std::string(1, *enable));
  core::run_detached("/usr/sbin/dns-intercept >/dev/console &");
  soap_respond(call.out, soap_empty_reply(kService, "SetEnable", kCodeOk));
}

// Only the first answer sticks. If either agreement setting already holds 0 or 1, nothing is
// written, yet the reply still says OK.
void set_user_options_tc(SoapCall& call) {
  // Called under either service; the refusal outside a transaction always
  // names the action as the app knows it under DeviceConfig.
  if (!transaction_open()) return soap_respond_code(call.out, kService, "SetUserOptionsTandC", kCodeNotDone);
  constexpr std::string_view kTermsService = "SetUserOptionsTC";
  constexpr std::string_view kElement = "SetUserOptionsTandC";
  const std::optional<std::string_view> options = soap_item("UserOptions", *call.items);
  // UserOptions must be present and be 0 or 1; any other input answers invalid under the
  // SetUserOptionsTC service name.
  if (!core::is_zero_or_one(options))
    return soap_respond(call.out, soap_empty_reply(kTermsService, kElement, kCodeInvalid));
  const bool answered = core::is_zero_or_one(core::config_get("agree_full_TC")) ||
                        core::is_zero_or_one(core::config_get("agree_collect_TC"));
  if (!answered) {
    core::config_set("agree_full_TC", *options);
    core::config_set("agree_collect_TC", *options);
  }
  soap_respond(call.out, soap_empty_reply(kTermsService, kElement, kCodeOk));
}

}  // namespace orvik::soap
