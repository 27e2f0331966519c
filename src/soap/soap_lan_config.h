// Handlers of the LANConfigSecurity and Time services.
#pragma once

#include "soap/soap_call.h"

namespace orvik::soap {

// LANConfigSecurity: every refused input answers 702; the LAN setters mark
// the LAN restart for ConfigurationFinished.
void set_config_lan_subnet(SoapCall& call);
void set_config_lan_ip(SoapCall& call);
void set_config_dhcp_enabled(SoapCall& call);
void set_config_lan(SoapCall& call);
void set_lan_config_password(SoapCall& call);
void get_lan_info(SoapCall& call);

// Time.
void get_time_info(SoapCall& call);

}  // namespace orvik::soap
