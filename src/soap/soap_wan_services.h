// Handlers of the WANIPConnection and WANEthernetLinkConfig services: the
// connection type and its login, a fixed WAN address, the WAN MAC and MTU,
// port mappings, remote management, the link and Internet state, and DHCP
// release and renew.
#pragma once

#include <string_view>

#include "soap/soap_call.h"

namespace orvik::soap {

// WANIPConnection (soap_wan_ip_connection.cc, soap_port_mappings.cc).
void set_connection_type(SoapCall& call);
void set_ip_interface_info(SoapCall& call);
void set_mac_address(SoapCall& call);
void set_max_mtu_size(SoapCall& call);
void get_connection_type_info(SoapCall& call);
void get_wan_info(SoapCall& call);
void get_port_mapping_info(SoapCall& call);
void get_internet_port_info(SoapCall& call);
void add_port_mapping(SoapCall& call);
void delete_port_mapping(SoapCall& call);
void get_remote_management_enable_status(SoapCall& call);
void set_remote_management_enable(SoapCall& call);

// WANEthernetLinkConfig (soap_wan_link.cc).
void get_ethernet_link_status(SoapCall& call);
void get_internet_status(SoapCall& call);
void set_wan_release(SoapCall& call);
void set_wan_renew(SoapCall& call);
void get_dashboard_internet_status(SoapCall& call);

// The connection as the app names it, by wan_proto.
struct WanType {
  std::string_view info_name;  // GetInfo, GetDashboardInternetStatus
  std::string_view type_name;  // GetConnectionTypeInfo
  bool ppp;                    // carried by ppp0
};
WanType wan_type(std::string_view proto);
// The connection test of the type: true while it is up.
bool wan_connection_up(std::string_view proto);

}  // namespace orvik::soap
