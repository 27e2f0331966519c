/*
 * Each named class is a test of one byte, kept in a table with its name and whether it also allows
 * a backspace. check_charset finds the first row with the given name and tests every byte of the
 * text against it. Several names share one test: "ipaddr" and "colon_num", "hostname" and
 * "deviceName".
 */
#include "core/text/charset.h"

namespace orvik::core {
namespace {

constexpr unsigned char kBackspace = 8;

constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_hex(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool none_of(unsigned char c, std::string_view excluded) {
  return excluded.find(static_cast<char>(c)) == std::string_view::npos;
}

constexpr bool apname(unsigned char c) { return none_of(c, "\"'\\"); }
constexpr bool digits_and_dot(unsigned char c) { return is_digit(c) || c == '.'; }
// Bytes 33 to 127: a blank and every byte below it are refused, as is any byte above 127.
constexpr bool ssid(unsigned char c) { return c >= 33 && c <= 127; }
constexpr bool octal_digit(unsigned char c) { return c >= '0' && c <= '7'; }
constexpr bool wps_pin(unsigned char c) { return is_digit(c) || c == ' ' || c == '-'; }
constexpr bool num_letter(unsigned char c) { return is_digit(c) || is_letter(c); }
constexpr bool hostname(unsigned char c) { return num_letter(c) || c == '-'; }
constexpr bool ddns_hostname(unsigned char c) { return hostname(c) || c == '.'; }
constexpr bool mac(unsigned char c) { return is_hex(c) || c == ':' || c == '-'; }
constexpr bool folder_path(unsigned char c) { return none_of(c, "/*?\"<>|"); }
constexpr bool share_name(unsigned char c) { return none_of(c, "/*?\":<>\\]|"); }
constexpr bool media_server_name(unsigned char c) { return none_of(c, "/*?\"<>\\]|"); }

// When backspace_too is set, byte 8 passes even though the test would refuse it.
struct CharClass {
  std::string_view kind;
  bool (*accepts)(unsigned char);
  bool backspace_too;
};

constexpr CharClass kClasses[] = {
    {"apname", apname, false},
    {"ipaddr", digits_and_dot, true},
    {"ssid", ssid, false},
    {"wep", is_hex, true},
    {"num-", octal_digit, true},
    {"num", is_digit, true},
    {"wps_pin", wps_pin, true},
    {"num_letter", num_letter, true},
    {"hostname", hostname, true},
    {"deviceName", hostname, true},
    {"ddns_hostname", ddns_hostname, true},
    {"mac", mac, true},
    {"colon_num", digits_and_dot, true},
    {"folderPath", folder_path, false},
    {"shareName", share_name, false},
    {"mediaServerName", media_server_name, false},
};

}  // namespace

bool check_charset(std::string_view kind, MaybeText text) {
  // A missing text is refused before the kind is looked up.
  if (!text) return false;
  for (const CharClass& cls : kClasses) {
    if (cls.kind != kind) continue;
    for (char ch : *text) {
      auto c = static_cast<unsigned char>(ch);
      // A NUL would end the text for every program that reads the stored value.
      if (c == 0) return false;
      if (!cls.accepts(c) && !(cls.backspace_too && c == kBackspace)) return false;
    }
    // An empty text reaches here without entering the loop, so it is accepted.
    return true;
  }
  // A kind not in the table is refused.
  return false;
}

}  // namespace orvik::core
