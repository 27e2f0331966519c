/*
 * Decides whether a SOAP call may run, and writes the refusal when it may not. admit_call tries
 * passes in a fixed order: Basic credentials for the listed service and action pairs, a caller at
 * the loopback address or at the device's own address for its mode, the SOAPLogin action, a
 * session cookie, and last the registration check, which may answer the call itself. The client
 * identity comes from the shared per-request state. Only a refused registration counts a login
 * failure.
 */
#include "soap/soap_admission.h"

#include <array>
#include <string>

#include "auth/credentials.h"
#include "core/config.h"
#include "platform/clock.h"
#include "soap/soap_client.h"
#include "soap/soap_registration.h"
#include "soap/soap_response.h"
#include "soap/soap_secret_gate.h"
#include "soap/soap_sessions.h"

namespace orvik::soap {
namespace {

struct BasicAuthAction {
  std::string_view service;
  std::string_view action;
};

// Pairs matched exactly, on both names, by basic_auth_action.
constexpr std::array<BasicAuthAction, 32> kBasicAuthActions{{
    {"DeviceConfig", "SetGUILanguage"},
    {"DeviceConfig", "CheckNewFirmware"},
    {"DeviceConfig", "GetCheckNewFirmwareResult"},
    {"DeviceConfig", "UpdateNewFirmware"},
    {"DeviceConfig", "GetGUILanguage"},
    {"DeviceConfig", "WebLogout"},
    {"WANIPConnection", "GetInfo"},
    {"WLANConfiguration", "GetInfo"},
    {"WLANConfiguration", "GetGuestAccessNetworkInfo"},
    {"WLANConfiguration", "GetWPASecurityKeys"},
    {"WLANConfiguration", "GetWEPSecurityKeys"},
    {"WLANConfiguration", "GetGuestAccessEnabled"},
    {"WLANConfiguration", "GetChannelStatus"},
    {"WLANConfiguration", "IsSmartConnectSupported"},
    {"WLANConfiguration", "IsSmartConnectEnabled"},
    {"WLANConfiguration", "GetDashboardInfo"},
    {"WLANConfiguration", "GetGuestDashboardInfo"},
    {"WLANConfiguration", "Get5GInfo"},
    {"WLANConfiguration", "Get5GGuestAccessNetworkInfo"},
    {"WLANConfiguration", "Get5GWPASecurityKeys"},
    {"WLANConfiguration", "Get5GWEPSecurityKeys"},
    {"WLANConfiguration", "Get5GGuestAccessEnabled"},
    {"WLANConfiguration", "Get5GChannelStatus"},
    {"WLANConfiguration", "Get5GDashboardInfo"},
    {"WLANConfiguration", "Get5GGuestDashboardInfo"},
    {"AdvancedQoS", "GetOOKLASpeedTestResult"},
    {"AdvancedQoS", "GetOOKLASpeedTestResult2"},
    {"AdvancedQoS", "SetOOKLASpeedTestStart2"},
    {"WANEthernetLinkConfig", "GetInternetStatus"},
    {"WANEthernetLinkConfig", "GetDashboardInternetStatus"},
    {"DeviceInfo", "GetInfo"},
    {"DeviceInfo", "GetVpnClientInfo"},
}};

constexpr std::string_view kLocalAddress = "127.0.0.1";

bool setting_is(std::string_view key, std::string_view value) { return core::config_match(key, value); }

// The administrator's credentials only: a guest account opens nothing here.
bool basic_pass(std::optional<std::string_view> authorization) {
  // A missing header or a non-Basic header fails before any decoding.
  if (!authorization || !auth::is_basic(*authorization)) return false;
  std::optional<std::string> decoded = auth::decode_credentials(*authorization);
  // Built as "username:password" so it can be compared whole against the decoded header.
  std::string expected(core::config_get("http_username"));
  expected += ':';
  expected += core::config_get("http_passwd");
  // A text too long to decode counts like a wrong password ("" never
  // equals "name:password").
  return check_secrets({{decoded.value_or(""), expected}}) == Verdict::match;
}

}  // namespace

bool basic_auth_action(std::string_view service, std::string_view action) {
  for (const BasicAuthAction& a : kBasicAuthActions)
    if (a.service == service && a.action == action) return true;
  return false;
}

std::optional<std::string> own_address() {
  // Access point mode is checked before extender mode, so with both set the access point address
  // wins. Assignment "1" reads ap_dhcp_ipaddr in both modes; "0" reads each mode's own static key.
  if (setting_is("ap_mode", "1")) {
    if (setting_is("ap_ether_ip_assign", "1")) return std::string(core::config_get("ap_dhcp_ipaddr"));
    if (setting_is("ap_ether_ip_assign", "0")) return std::string(core::config_get("ap_ipaddr"));
    return std::nullopt;
  }
  if (setting_is("extender_mode", "1")) {
    if (setting_is("extender_ether_ip_assign", "1"))
      return std::string(core::config_get("ap_dhcp_ipaddr"));
    if (setting_is("extender_ether_ip_assign", "0"))
      return std::string(core::config_get("extender_ipaddr"));
    return std::nullopt;
  }
  // Router mode needs both mode keys set to "0"; any other combination gives nullopt.
  if (setting_is("ap_mode", "0") && setting_is("extender_mode", "0"))
    return std::string(core::config_get("lan_ipaddr"));
  return std::nullopt;
}

Admission admit_call(std::FILE* out, core::BodyInput& body, std::string_view service,
                     std::string_view action, const CallerFacts& facts) {
  const SoapClient& client = soap_state().client;
  // The Basic pass is tried only for listed pairs; for any other action the Authorization header
  // is not examined.
  if (basic_auth_action(service, action) && basic_pass(facts.authorization)) return Admission::admitted;
  if (client.address == kLocalAddress) return Admission::admitted;
  std::optional<std::string> own = own_address();
  // An empty own address is skipped, so a caller with an empty address cannot match it.
  if (own && !own->empty() && client.address == *own) return Admission::admitted;

  // SOAPLogin passes without a session or registration.
  if (action == "SOAPLogin") return Admission::admitted;
  // Uptime seconds; both the token check and the registration check are judged against this one
  // value.
  const long now = platform::uptime_seconds();
  if (soap_token_check(facts.cookie, now)) return Admission::admitted;
  // "authenticated" answers the call with kCodeOk and its handler never runs. "refused" counts one
  // failed login before the refusal. "locked" sends the refusal without counting.
  switch (soap_register_check(body, action, now)) {
    case Registration::pass:
      return Admission::admitted;
    case Registration::authenticated:
      soap_respond_code(out, service, action, kCodeOk);
      return Admission::answered;
    case Registration::refused:
      count_failure();
      break;
    case Registration::locked:
      break;
  }
  soap_respond_code(out, service, action, kCodeRefused);
  return Admission::answered;
}

}  // namespace orvik::soap
