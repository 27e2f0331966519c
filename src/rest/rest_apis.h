// The operations of the JSON interface's APIs.
#pragma once

#include "rest/json_value.h"
#include "rest/rest_response.h"

namespace orvik::rest {

// Firmware check, download and write ("mgmt"): progress reads and the starts.
int get_check_progress(RspHeader& header, json_object* payload);
int put_start_check(RspHeader& header, json_object* payload, json_object* request);
int get_firmware_summary(RspHeader& header, json_object* payload);
int get_download_progress(RspHeader& header, json_object* payload);
int put_start_download(RspHeader& header, json_object* payload, json_object* request);
int get_write_progress(RspHeader& header, json_object* payload);
int put_start_write(RspHeader& header, json_object* payload, json_object* request);

// The administrator's session and name ("mgmt").
int put_logout(RspHeader& header, json_object* payload, json_object* request);
int get_user_name(RspHeader& header, json_object* payload);

// The interface language ("multilanguage").
int get_language_list(RspHeader& header, json_object* payload);
int put_language(RspHeader& header, json_object* payload, json_object* request);

// Text as a payload integer: blanks skipped, an optional sign, digits up to
// the first other character, clamped to the 32-bit range; 0 without digits.
int saturating_int(std::string_view text);

}  // namespace orvik::rest
