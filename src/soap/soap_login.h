// The app's login and logout (DeviceConfig's SOAPLogin and SOAPLogout).
#pragma once

#include "soap/soap_call.h"

namespace orvik::soap {

// Inputs Username and Password. 401 for missing inputs, wrong credentials
// (counted) or a locked-out client; 503 when the session table is full;
// 000 with the new session's token in the jwt_local cookie.
void soap_login(SoapCall& call);

// Ends the caller's session: 000, or 401 when the table cannot be written.
void soap_logout(SoapCall& call);

}  // namespace orvik::soap
