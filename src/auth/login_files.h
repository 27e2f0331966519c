// The login state shared by every request process: its file names, the
// idle limit, and the readers and writers of its decimal-seconds files.
// Text files hold one line without a line end; status code files one
// native-endian int (core/text/status_files.h).
#pragma once

#include <string_view>

namespace orvik::auth {

// Administrator session: holder address, MAC, interface, last stamp.
inline constexpr std::string_view kLoginIpFile = "/tmp/AUTH_login_ip";
inline constexpr std::string_view kLoginMacFile = "/tmp/AUTH_login_mac";
inline constexpr std::string_view kLoginDevFile = "/tmp/AUTH_login_dev";
inline constexpr std::string_view kLoginTimeFile = "/tmp/AUTH_login_time";
// The eight guest slots (auth/guest_slots.h).
inline constexpr std::string_view kGuestFile = "/tmp/AUTH_login_guest";
// Status codes: credentials honoured (1) or the next request is challenged
// first (0); a change of user in progress; empty administrator password.
inline constexpr std::string_view kNoNeedAuthFile = "/tmp/AUTH_no_need_auth";
inline constexpr std::string_view kLoginChangeFile = "/tmp/AUTH_login_change";
inline constexpr std::string_view kNullpassFile = "/tmp/AUTH_nullpass";
// The browser that got the last challenge, and one 'e' per challenge to it.
inline constexpr std::string_view kLoginBrowserFile = "/tmp/AUTH_login_browser";
inline constexpr std::string_view kLoginErrorFile = "/tmp/AUTH_login_error";
// The logout notice: uptime of the last logout, and "1" while it is shown.
inline constexpr std::string_view kLogoutTimeFile = "/tmp/AUTH_logout_time";
inline constexpr std::string_view kLogoutDelayFile = "/tmp/AUTH_logout_delay";
// Device identifiers of the browsers that reached a protected page.
inline constexpr std::string_view kAccessDeviceList = "/tmp/access_device_list";
// "/tmp/auth_token_" + client MAC: the token last sent to that client.
inline constexpr std::string_view kAuthTokenPrefix = "/tmp/auth_token_";
inline constexpr std::size_t kAuthTokenPathMax = 63;
// The serial number matched by password recovery; a challenge forgets it.
inline constexpr std::string_view kMatchedSnFile = "/tmp/matched_sn";
// Serialises the read-change-write of all the files above.
inline constexpr std::string_view kLoginLockFile = "/tmp/AUTH_lock";

// Seconds of uptime without an accepted request after which a session ends.
inline constexpr long kIdleLimit = 300;
// The LAN bridge: clients seen through it log as "admin", others "remote".
inline constexpr std::string_view kLanInterface = "br0";

// The decimal number at the start of a text file; 0 when the file is
// missing, empty or does not start with a number.
long read_seconds(std::string_view path);
// Writes the number in decimal ("%ld"), without a line end.
void write_seconds(std::string_view path, long seconds);
// Empties a text file (creating it when missing).
void clear_text_file(std::string_view path);

// Replaces the file with the text in one step (written beside it under a
// name of this process, then renamed over it), so a reader never sees it
// half written. True on success.
bool replace_text_file(std::string_view path, std::string_view text);

// "admin" for a client on the LAN bridge, "remote" for any other.
std::string_view login_role(std::string_view device);

}  // namespace orvik::auth
