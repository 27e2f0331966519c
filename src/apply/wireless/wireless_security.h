// The security settings of one wireless network: the key prefix each
// network name stores under, the checks of the security fields a form
// sends, and the stores of the four security families (none, WEP, WPA-PSK,
// RADIUS enterprise).
#pragma once

#include <optional>
#include <string_view>

#include "apply/form_fields.h"

namespace orvik::apply {

// Security type digits as the pages send them and <prefix>sectype keeps them.
inline constexpr char kSecurityNone = '1';
inline constexpr char kSecurityWep = '2';
inline constexpr char kSecurityWpaPsk = '3';
inline constexpr char kSecurityWpa2Psk = '4';
inline constexpr char kSecurityWpaMixed = '5';
inline constexpr char kSecurityEnterprise = '6';

// Shown in place of a WEP key on the console, so no key text reaches it.
inline constexpr std::string_view kHiddenKeyText = "(hidden)";

// The type digit of a security-type field: the field must read as an
// integer 0-9 (0, 7, 8 and 9 pass and later store nothing). nullopt when
// it is absent or anything else.
std::optional<char> security_type(std::optional<std::string_view> field);

// The key prefix of a network name ("wlan_bgn" -> "wl_", "wlan_an" ->
// "wla_", ...); "" for a name the radios do not have.
std::string_view network_prefix(std::string_view network);

// True when the fields that the chosen security of `network` would store
// pass their checks: a changed WPA passphrase 8-63 printable characters or
// 64 hexadecimal digits; all seven WEP fields present and each key a WEP
// key (a failing key is logged with its number only); RADIUS server, port
// and mode printable and the secret a RADIUS secret. Fields that would not
// be stored are not judged.
bool security_fields_valid(char type, FieldList fields, std::string_view network);

// The stores of each family. They do not check: callers have passed the
// fields through security_fields_valid first.
void set_security_none(std::string_view network);
void set_security_wep(FieldList fields, std::string_view network);
void set_security_psk(char type, FieldList fields, std::string_view network);
void set_security_enterprise(FieldList fields, std::string_view network);

// Checks the fields (security_fields_valid) and, when they pass, stores the
// security of `network`: '1' none, '2' WEP, '6' enterprise, any other digit
// the WPA-PSK family. False, with nothing stored, when a check fails.
bool apply_wireless_security(char type, FieldList fields, std::string_view network);

// Refuses a wireless submission: its action is cleared, every setting its
// handler stored is put back and the answer is 400 Bad Request.
void refuse_wireless_form(int action);

}  // namespace orvik::apply
