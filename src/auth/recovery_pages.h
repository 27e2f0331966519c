// The two pages of a password recovery that the program writes itself (their
// files under /www are empty placeholders): the start page "unauth.cgi",
// where a login prompt that was cancelled or failed leads, and the result
// page "passwordrecovered.cgi".
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::auth {

// Output handler of "unauth.cgi": "Unauthorized", and while recovery is
// enabled the serial number form posted to recover.cgi. Shows the wrong
// serial number once, with its alert. Afterwards the caller's session ends
// unless another client holds the administrator session, and the browser is
// forgotten.
void write_recovery_start_page(std::string_view page, std::FILE* out);

// Output handler of "passwordrecovered.cgi", also the recover.cgi result
// after right answers: the administrator's name and password, encoded with a
// fresh key that the page carries too, but only for the client the recovery
// is bound to and only once both steps matched; otherwise empty values and a
// script that returns to the start. Afterwards the recovery is over (unless
// it belongs to another client) and the caller's session ends.
void write_recovered_page(std::string_view page, std::FILE* out);

}  // namespace orvik::auth
