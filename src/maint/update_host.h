// The maker's firmware update host, as the pages' "can the update host be
// reached" check sees it.
#pragma once

#include <string>
#include <string_view>

namespace orvik::maint {

// The built-in update host; the store's upgrade_ftp_server (an FTP base URL
// such as "ftp://host") replaces it when set.
inline constexpr std::string_view kDefaultUpdateHost = "updates.orvikrouter.com";
inline constexpr std::string_view kUpdateFtpServerKey = "upgrade_ftp_server";

// The host the reachability check connects to.
std::string update_host();

// True when an FTP control connection to the update host opens.
bool update_host_reachable();

}  // namespace orvik::maint
