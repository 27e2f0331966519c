#include "soap/soap_services.h"

#include <array>

namespace orvik::soap {

std::span<const SoapService> soap_services() {
  // Spans of other files' tables are known only at run time; built once.
  static const std::array<SoapService, 11> kServices{{
      {"DeviceConfig", device_config_actions()},
      {"DeviceInfo", device_info_actions()},
      {"WANIPConnection", wan_ip_connection_actions()},
      {"WANEthernetLinkConfig", wan_ethernet_link_config_actions()},
      {"LANConfigSecurity", lan_config_security_actions()},
      {"WLANConfiguration", wlan_configuration_actions()},
      {"Time", time_actions()},
      // Has no actions: it exists so that the app's Authenticate call can name it.
      {"ParentalControl", {}},
      {"AdvancedQoS", advanced_qos_actions()},
      {"AppSystem", app_system_actions()},
      {"UserOptionsTC", user_options_tc_actions()},
  }};
  return kServices;
}

const SoapService* find_service(std::string_view name) {
  for (const SoapService& s : soap_services())
    if (s.name == name) return &s;
  return nullptr;
}

const SoapAction* find_action(const SoapService& service, std::string_view name) {
  for (const SoapAction& a : service.actions)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace orvik::soap
