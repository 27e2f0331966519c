// LANConfigSecurity and Time: the LAN address, mask and DHCP switch the app
// may change (the LAN restarts when the configuration is finished), the
// administrator password, and the time server.
#include "soap/soap_lan_config.h"

#include <arpa/inet.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/session.h"
#include "core/config.h"
#include "core/text/addresses.h"
#include "core/text/control_text.h"
#include "core/text/validate.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_secret_gate.h"
#include "soap/soap_transaction.h"
#include "template/state/state_interfaces.h"
#include "template/state/state_wan.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "LANConfigSecurity";
constexpr std::string_view kTimeService = "Time";
// Every refused input of this service answers 702.
constexpr int kCodeLanInvalid = 702;
constexpr int kLanRestart = 13;
constexpr std::size_t kPasswordMax = 64;
constexpr std::size_t kLanIpMax = 31;
constexpr std::size_t kNtpServerMax = 63;

// A LAN mask: a proper netmask that begins with 255 and leaves room for
// hosts (not 255.255.255.255).
bool is_lan_mask(std::optional<std::string_view> text) {
  if (!text || !text->starts_with("255") || !core::is_netmask(text)) return false;
  const auto mask = core::parse_ipv4(*text);
  return mask && *mask != 0xffffffffU;
}

// "1"/"true" and "0"/"false"; nullopt for anything else.
std::optional<std::string_view> dhcp_switch(std::optional<std::string_view> text) {
  if (!text || !core::is_bool_text(text)) {
    if (text == "true") return "1";
    if (text == "false") return "0";
    return std::nullopt;
  }
  return *text == "1" ? "1" : "0";
}

void answer(SoapCall& call, int code) { soap_respond_code(call.out, kService, call.action, code); }

// A netmask as the interface readers give it (network byte order).
std::string dotted(std::uint32_t network_order) {
  const std::uint32_t address = ntohl(network_order);
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
         std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

std::string mac_without_colons(std::string_view mac) {
  std::string out;
  for (char c : mac)
    if (c != ':') out += static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  return out;
}

}  // namespace

void set_config_lan_subnet(SoapCall& call) {
  const auto mask = soap_item("NewLANSubnet", *call.items);
  if (!is_lan_mask(mask)) return answer(call, kCodeLanInvalid);
  core::config_set("lan_netmask", *mask);
  soap_mark_restart(kLanRestart);
  answer(call, kCodeOk);
}

void set_config_lan_ip(SoapCall& call) {
  const auto address = soap_item("NewLANIP", *call.items);
  if (!core::is_ipv4_address(address)) return answer(call, kCodeLanInvalid);
  core::config_set("lan_ipaddr", *address);
  soap_mark_restart(kLanRestart);
  answer(call, kCodeOk);
}

void set_config_dhcp_enabled(SoapCall& call) {
  const auto value = dhcp_switch(soap_item("NewDHCPEnabled", *call.items));
  if (!value) return answer(call, kCodeLanInvalid);
  core::config_set("lan_dhcp", *value);
  soap_mark_restart(kLanRestart);
  answer(call, kCodeOk);
}

void set_config_lan(SoapCall& call) {
  const SoapItems& items = *call.items;
  const auto address = soap_item("NewLANIP", items);
  // The element is spelled so by the app.
  const auto mask = soap_item("NewLANSubne", items);
  const auto start = soap_item("NewStartIP", items);
  const auto end = soap_item("NewEndIP", items);
  if (!core::is_ipv4_address(address) || !core::is_netmask(mask)) return answer(call, kCodeLanInvalid);
  const auto dhcp = dhcp_switch(soap_item("NewDHCPEnabled", items));
  if (!dhcp || !core::is_ipv4_address(start) || !core::is_ipv4_address(end) || !is_lan_mask(mask))
    return answer(call, kCodeLanInvalid);
  core::config_set("lan_ipaddr", *address);
  core::config_set("lan_netmask", *mask);
  core::config_set("lan_dhcp", *dhcp);
  core::config_set("dhcp_start", *start);
  core::config_set("dhcp_end", *end);
  soap_mark_restart(kLanRestart);
  answer(call, kCodeOk);
}

void set_lan_config_password(SoapCall& call) {
  const auto password = soap_item("NewPassword", *call.items);
  // A line end or NUL would split the stored setting; a locked-out client
  // changes nothing, like at every other secret of the app.
  const bool valid = password && password->size() <= kPasswordMax && !core::has_control_character(*password);
  const int code = valid && !client_locked() ? kCodeOk : kCodeLanInvalid;
  if (code == kCodeOk) {
    core::config_set("http_passwd", *password);
    auth::update_nullpass_flag();
    auth::logout_session();
  }
  soap_respond(call.out, soap_empty_reply(kService, "SetConfigLAN", code));
}

void get_lan_info(SoapCall& call) {
  const std::uint32_t lan_mask = template_::interface_netmask("br0");
  const std::string_view proto = core::config_get("wan_proto");
  bool match = false;
  if (proto != "pppoe" && proto != "pptp") {
    const bool up = proto == "bigpond" ? template_::bigpond_logged_in() : template_::wan_link_up();
    match = up && lan_mask == template_::interface_netmask("brwan");
  }
  SoapReply reply(kService, "GetInfo");
  reply.line("NewLANSubnet", dotted(lan_mask))
      .line("NewWANLAN_Subnet_Match", match ? "1" : "0")
      .line("NewLANMACAddress", xml_escape(mac_without_colons(template_::interface_mac("br0"))))
      .line("NewLANIP", xml_escape(core::config_get_cut("lan_ipaddr", kLanIpMax)))
      .line("NewDHCPEnabled", core::config_match("lan_dhcp", "1") ? "true" : "false");
  std::string body = reply.finish(kCodeOk);
  // The app reads this answer with a blank before its closing tag.
  body.insert(body.find("</m:GetInfoResponse>"), " ");
  soap_respond(call.out, body);
}

void get_time_info(SoapCall& call) {
  const std::string server = xml_escape(core::config_get_cut("ntpserver1", kNtpServerMax));
  SoapReply reply(kTimeService, "GetInfo");
  for (std::string_view name : {"NewNTPServer1", "NewNTPServer2", "NewNTPServer3", "NewNTPServer4"})
    reply.line(name, server);
  soap_respond(call.out, reply.finish(kCodeOk));
}

}  // namespace orvik::soap
