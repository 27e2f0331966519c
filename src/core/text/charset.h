// Character classes of form and SOAP input.
#pragma once

#include <string_view>

#include "core/text/maybe_text.h"

namespace orvik::core {

// True when every character of the text belongs to the class `kind`:
// "apname", "ipaddr", "ssid", "wep", "num-", "num", "wps_pin", "num_letter",
// "hostname", "deviceName", "ddns_hostname", "mac", "colon_num",
// "folderPath", "shareName", "mediaServerName". An empty text is accepted;
// a missing text, an unknown kind or a NUL character rejects.
bool check_charset(std::string_view kind, MaybeText text);

}  // namespace orvik::core
