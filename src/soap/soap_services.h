// The service table: the eleven services the app calls, each with its action
// table (one file per service, soap_service_*.cc).
#pragma once

#include <span>
#include <string_view>

#include "soap/soap_call.h"

namespace orvik::soap {

std::span<const SoapAction> device_config_actions();
std::span<const SoapAction> device_info_actions();
std::span<const SoapAction> wan_ip_connection_actions();
std::span<const SoapAction> wan_ethernet_link_config_actions();
std::span<const SoapAction> lan_config_security_actions();
std::span<const SoapAction> wlan_configuration_actions();
std::span<const SoapAction> time_actions();
std::span<const SoapAction> advanced_qos_actions();
std::span<const SoapAction> app_system_actions();
std::span<const SoapAction> user_options_tc_actions();

// The services in search order.
std::span<const SoapService> soap_services();

// Exact, case-sensitive searches in table order; nullptr when not found.
const SoapService* find_service(std::string_view name);
const SoapAction* find_action(const SoapService& service, std::string_view name);

}  // namespace orvik::soap
